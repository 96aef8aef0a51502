// The view's answer to assistive technology, inside one process: which object IDs it takes,
// that a default action is a press, that a held board fails once its view has gone, and the
// mapping of units back to the screen's pixels that places each cell's square.
#include <gtest/gtest.h>

#include <windows.h>
#include <ole2.h>
#include <oleacc.h>

#include "../model/VelmorDoc.h"
#include "../view/BoardLayout.h"
#include "../view/VelmorView.h"
#include "view_host.h"

namespace {

class BoardAccess : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_view = m_host.Create(m_doc);
        ASSERT_NE(m_view, nullptr);
        SolveBoard(m_doc);
        ValidateRect(m_view->m_hWnd, nullptr);
    }

    // The board object from the view's answer to WM_GETOBJECT with that lParam.
    IAccessible* BoardFor(LPARAM lParam)
    {
        LRESULT lResult = SendMessageW(m_view->m_hWnd, WM_GETOBJECT, 0, lParam);
        EXPECT_GT(lResult, 0) << "no object for lParam " << std::hex << lParam;
        IAccessible* p = nullptr;
        if (lResult > 0)
        {
            EXPECT_EQ(ObjectFromLresult(lResult, __uuidof(IAccessible), 0, reinterpret_cast<void**>(&p)), S_OK);
        }
        return p;
    }

    static VARIANT Child(long id)
    {
        VARIANT v;
        VariantInit(&v);
        v.vt = VT_I4;
        v.lVal = id;
        return v;
    }

    CVelmorDoc m_doc;
    ViewHost m_host;
    CVelmorView* m_view = nullptr;
};

// The client object's ID arrives sign-extended or not, depending on the sender; other IDs
// get the default answer, and every request gets an answer of its own.
TEST_F(BoardAccess, TheClientObjectIsTheBoardAndOtherObjectsStayTheSystems)
{
    EXPECT_EQ(SendMessageW(m_view->m_hWnd, WM_GETOBJECT, 0, static_cast<LPARAM>(OBJID_WINDOW)), 0);
    EXPECT_EQ(SendMessageW(m_view->m_hWnd, WM_GETOBJECT, 0, static_cast<LPARAM>(OBJID_VSCROLL)), 0);
    const LPARAM asSent[] = {static_cast<LPARAM>(OBJID_CLIENT), static_cast<LPARAM>(static_cast<DWORD>(OBJID_CLIENT))};
    for (LPARAM lParam : asSent)
    {
        IAccessible* board = BoardFor(lParam);
        ASSERT_NE(board, nullptr);
        BSTR name = nullptr;
        EXPECT_EQ(board->get_accName(Child(CHILDID_SELF), &name), S_OK);
        EXPECT_STREQ(name, L"Board");
        SysFreeString(name);
        board->Release();
    }
}

TEST_F(BoardAccess, ADefaultActionIsAPressOnTheTile)
{
    IAccessible* board = BoardFor(static_cast<LPARAM>(OBJID_CLIENT));
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(board->accDoDefaultAction(Child(6)), DISP_E_MEMBERNOTFOUND) << "cell 5 is not next to the blank";
    RECT r;
    EXPECT_FALSE(GetUpdateRect(m_view->m_hWnd, &r, FALSE)) << "a refused action asked for a repaint";
    EXPECT_EQ(board->accDoDefaultAction(Child(2)), S_OK) << "cell 1";
    EXPECT_EQ(m_doc.m_nBoard[0], 1);
    EXPECT_EQ(m_doc.m_nBoard[1], 0);
    EXPECT_EQ(m_doc.m_nBlank, 1) << "the blank's cell, as after a press";
    EXPECT_TRUE(GetUpdateRect(m_view->m_hWnd, &r, FALSE)) << "the move asked for no repaint";
    EXPECT_EQ(board->accDoDefaultAction(Child(14)), E_INVALIDARG) << "a child ID past the cells";
    board->Release();
}

TEST_F(BoardAccess, AHeldBoardFailsOnceItsViewIsGone)
{
    IAccessible* board = BoardFor(static_cast<LPARAM>(OBJID_CLIENT));
    ASSERT_NE(board, nullptr);
    DestroyWindow(m_view->m_hWnd);  // the view deletes itself with its window
    m_view = nullptr;
    long count = -1;
    EXPECT_EQ(board->get_accChildCount(&count), E_FAIL);
    BSTR name = nullptr;
    EXPECT_EQ(board->get_accName(Child(1), &name), E_FAIL);
    EXPECT_EQ(name, nullptr);
    long x, y, w, h;
    EXPECT_EQ(board->accLocation(&x, &y, &w, &h, Child(1)), E_FAIL);
    VARIANT hit;
    EXPECT_EQ(board->accHitTest(55, 55, &hit), E_FAIL);
    EXPECT_EQ(board->accDoDefaultAction(Child(2)), E_FAIL);
    EXPECT_EQ(m_doc.m_nBlank, 0) << "the document moved after its view had gone";
    board->Release();
}

// A cell's square on the screen begins at the first pixel of its unit: the pixel before it
// lies in the unit before, at every scale.
TEST(BoardUnits, FromBoardUnitsGivesEachUnitsFirstPixel)
{
    for (UINT dpi : {96u, 120u, 144u, 168u, 192u, 288u})
        for (int unit = -60; unit <= 160; ++unit)
        {
            const int pixel = FromBoardUnits(unit, dpi);
            EXPECT_EQ(ToBoardUnits(pixel, dpi), unit) << "unit " << unit << " at " << dpi;
            EXPECT_EQ(ToBoardUnits(pixel - 1, dpi), unit - 1) << "unit " << unit << " at " << dpi;
        }
}

}  // namespace
