// The puzzle board document.
#include "VelmorDoc.h"

#include <ctime>

namespace {

constexpr int kScrambleSwaps = 16;

}  // namespace

IMPLEMENT_DYNCREATE(CVelmorDoc, CDocument)

// clang-format off
BEGIN_MESSAGE_MAP(CVelmorDoc, CDocument)
END_MESSAGE_MAP()
// clang-format on

CVelmorDoc::CVelmorDoc()
{
    Scramble();
    for (auto& row : m_bAdjacent)
        for (BOOL& b : row)
            b = FALSE;
    for (const auto& e : kBoardEdges)
    {
        m_bAdjacent[e[0]][e[1]] = TRUE;
        m_bAdjacent[e[1]][e[0]] = TRUE;
    }
}

CVelmorDoc::~CVelmorDoc() = default;

// The board lives only in memory: nothing is written or read.
void CVelmorDoc::Serialize(CArchive&) {}

// File New keeps the board as it is: only the framework's part, the path and the flag, is reset.
BOOL CVelmorDoc::OnNewDocument() { return CDocument::OnNewDocument() ? TRUE : FALSE; }

void CVelmorDoc::Scramble() { ScrambleWithSeed(static_cast<unsigned int>(std::time(nullptr))); }

void CVelmorDoc::ScrambleWithSeed(unsigned int nSeed)
{
    CBoardRandom random;
    random.Seed(nSeed);
    for (int c = 0; c < kCellCount; ++c)
        m_nBoard[c] = c;
    m_nBlank = 0;
    // Sixteen exchanges of two different cells among 1-12 give an even arrangement
    // with the blank at home, so every board dealt can be solved.
    for (int i = 0; i < kScrambleSwaps; ++i)
    {
        int a = random.Next() % 12;
        int b = random.Next() % 12;
        if (b == a)
            b = (b + 1) % 12;
        int t = m_nBoard[a + 1];
        m_nBoard[a + 1] = m_nBoard[b + 1];
        m_nBoard[b + 1] = t;
    }
}

BOOL CVelmorDoc::MoveTile(int nCell)
{
    if (nCell < 0 || nCell >= kCellCount)
        return FALSE;
    if (!m_bAdjacent[m_nBlank][nCell])
        return FALSE;
    int t = m_nBoard[m_nBlank];
    m_nBoard[m_nBlank] = m_nBoard[nCell];
    m_nBoard[nCell] = t;
    return TRUE;
}
