// Board layout, hit testing and drawing with the real tile images.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "../app/Velmor.h"
#include "../view/BoardLayout.h"

namespace {

// A cell as the game lays it out: top-left of its image relative to the centre, and
// whether it points up.
struct CellGeometry
{
    int x, y;
    bool up;
};
CellGeometry CellAt(int cell) { return {g_nCellX[cell], g_nCellY[cell], !CellPointsDown(cell)}; }

// The hit area of a cell in the pixels of its image.
bool InHitArea(bool up, int r, int c)
{
    int k = r / 2;
    return up ? (c >= 16 - k && c <= 16 + k) : (c >= k + 1 && c <= 31 - k);
}

TEST(HitTest, KnownPointsAt110x110)
{
    struct Case
    {
        int x, y, cell;
    };
    const Case cases[] = {
        {55, 55, 5},  {39, 7, 0},    {40, 7, 1},         {70, 7, 1},     {71, 7, 2},  {38, 7, -1},
        {72, 7, -1},  {55, 6, -1},   {55, 102, 10},      {55, 103, -1},  {7, 70, -1}, {8, 70, 3},
        {7, 71, -1},  {8, 71, 8},    {102, 71, 12},      {103, 71, -1},  {23, 39, 3}, {24, 39, 4},
        {23, 102, 8}, {87, 102, 12}, {-1000, -1000, -1}, {1000, 55, -1},
    };
    for (const Case& k : cases)
        EXPECT_EQ(BoardHitTest(110, 110, k.x, k.y), k.cell) << "point (" << k.x << ", " << k.y << ")";
}

TEST(HitTest, EachCellsAreaIsItsTriangleAndNothingElse)
{
    const int w = 110, h = 110, cx = 55, cy = 55;
    std::array<int, kCellCount> count{};
    for (int y = cy - 60; y < cy + 60; ++y)
        for (int x = cx - 60; x < cx + 60; ++x)
        {
            int expected = -1;
            for (int c = 0; c < kCellCount; ++c)
            {
                int r = y - (cy + CellAt(c).y), col = x - (cx + CellAt(c).x);
                if (r >= 0 && r < 32 && col >= 0 && col < 32 && InHitArea(CellAt(c).up, r, col))
                {
                    ASSERT_EQ(expected, -1)
                        << "areas of cells " << expected << " and " << c << " overlap at (" << x << ", " << y << ")";
                    expected = c;
                }
            }
            int got = BoardHitTest(w, h, x, y);
            ASSERT_EQ(got, expected) << "at (" << x << ", " << y << ")";
            if (got >= 0)
                ++count[static_cast<std::size_t>(got)];
        }
    for (int c = 0; c < kCellCount; ++c)
        EXPECT_EQ(count[static_cast<std::size_t>(c)], 512) << "cell " << c;
}

TEST(HitTest, SeamsAndOuterEdges)
{
    const int cx = 55, cy = 55;
    // The left column of a down cell's drawn image, from row 2 on, selects the up cell to its left.
    const int seams[][2] = {{1, 0}, {4, 3}, {6, 5}, {10, 9}, {12, 11}};
    for (const auto& s : seams)
        for (int r = 2; r < 32; ++r)
        {
            int x = cx + CellAt(s[0]).x + r / 2, y = cy + CellAt(s[0]).y + r;
            EXPECT_EQ(BoardHitTest(110, 110, x, y), s[1]) << "seam of cell " << s[0] << ", row " << r;
        }
    // The outermost drawn pixel of each row of cells 8 (left) and 12 (right) selects nothing.
    for (int r = 0; r < 32; ++r)
    {
        int k = r / 2;
        EXPECT_EQ(BoardHitTest(110, 110, cx + CellAt(8).x + k, cy + CellAt(8).y + r), -1) << "cell 8 row " << r;
        if (r >= 2)
        {
            EXPECT_EQ(BoardHitTest(110, 110, cx + CellAt(12).x + 32 - k, cy + CellAt(12).y + r), -1)
                << "cell 12 row " << r;
        }
    }
}

TEST(Layout, ImagePositionsFollowTheIntegerCentre)
{
    // Every cell at 110 x 110 worked out by hand from the board's picture, written out again on
    // purpose: an independent check of the table the game and the other tests lay the board out by.
    struct Case
    {
        int w, h, cell, x, y;
    };
    const Case cases[] = {
        {110, 110, 0, 23, 7},   {110, 110, 1, 39, 7},  {110, 110, 2, 55, 7},   {110, 110, 3, 7, 39},
        {110, 110, 4, 23, 39},  {110, 110, 5, 39, 39}, {110, 110, 6, 55, 39},  {110, 110, 7, 71, 39},
        {110, 110, 8, 7, 71},   {110, 110, 9, 23, 71}, {110, 110, 10, 39, 71}, {110, 110, 11, 55, 71},
        {110, 110, 12, 71, 71}, {111, 97, 0, 23, 0},   {111, 97, 3, 7, 32},    {111, 97, 12, 71, 64},
        {60, 40, 0, -2, -28},   {60, 40, 12, 46, 36},
    };
    for (const Case& k : cases)
    {
        POINT c = BoardCentre(k.w, k.h);
        EXPECT_EQ(c.x + g_nCellX[k.cell], k.x) << k.w << "x" << k.h << " cell " << k.cell;
        EXPECT_EQ(c.y + g_nCellY[k.cell], k.y) << k.w << "x" << k.h << " cell " << k.cell;
    }
}

// A 32-bit top-down memory surface to draw into and read back.
class Surface
{
public:
    Surface(int w, int h) : m_w(w), m_h(h)
    {
        BITMAPINFO bi{};
        bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
        bi.bmiHeader.biWidth = w;
        bi.bmiHeader.biHeight = -h;
        bi.bmiHeader.biPlanes = 1;
        bi.bmiHeader.biBitCount = 32;
        m_dc = CreateCompatibleDC(nullptr);
        m_bmp = CreateDIBSection(m_dc, &bi, DIB_RGB_COLORS, reinterpret_cast<void**>(&m_bits), nullptr, 0);
        m_old = SelectObject(m_dc, m_bmp);
    }
    ~Surface()
    {
        SelectObject(m_dc, m_old);
        DeleteObject(m_bmp);
        DeleteDC(m_dc);
    }
    HDC Dc() const { return m_dc; }
    void Fill(COLORREF c)
    {
        GdiFlush();
        for (int i = 0; i < m_w * m_h; ++i)
            m_bits[i] = ToPixel(c);
    }
    DWORD At(int x, int y) const
    {
        GdiFlush();
        return m_bits[y * m_w + x] & 0xFFFFFF;
    }
    static DWORD ToPixel(COLORREF c) { return (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c); }

private:
    int m_w, m_h;
    HDC m_dc;
    HBITMAP m_bmp;
    HGDIOBJ m_old;
    DWORD* m_bits = nullptr;
};

// An image's colours and mask, as read from the icon handle.
struct Pixels
{
    std::array<DWORD, 32 * 32> colour;
    std::array<bool, 32 * 32> opaque;
};

Pixels ReadIcon(HICON hIcon)
{
    Pixels p{};
    Surface white(32, 32), black(32, 32);
    white.Fill(RGB(255, 255, 255));
    black.Fill(RGB(0, 0, 0));
    DrawIconEx(white.Dc(), 0, 0, hIcon, 32, 32, 0, nullptr, DI_MASK);
    DrawIconEx(black.Dc(), 0, 0, hIcon, 32, 32, 0, nullptr, DI_NORMAL);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
        {
            p.opaque[y * 32 + x] = white.At(x, y) == 0;
            p.colour[y * 32 + x] = black.At(x, y);
        }
    return p;
}

class BoardDrawing : public ::testing::Test
{
protected:
    static constexpr COLORREF kBackground = RGB(12, 200, 99);

    void SetUp() override
    {
        for (int i = 0; i < kTileImages; ++i)
        {
            m_icons[i] = LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(g_nTileIconID[i]));
            ASSERT_NE(m_icons[i], nullptr) << "image " << i << " (resource " << g_nTileIconID[i] << ")";
            m_pixels[i] = ReadIcon(m_icons[i]);
        }
    }

    // Checks a 110 x 110 drawing against the images composed in ascending cell order.
    void ExpectBoard(const int board[kCellCount], const std::array<int, kCellCount>& images, const HICON* icons,
                     int missing = -1)
    {
        Surface s(110, 110);
        s.Fill(kBackground);
        DrawBoard(s.Dc(), 110, 110, board, icons);
        std::vector<DWORD> expected(110 * 110, Surface::ToPixel(kBackground));
        for (int c = 0; c < kCellCount; ++c)
        {
            int img = images[static_cast<std::size_t>(c)];
            if (img == missing)
                continue;
            for (int r = 0; r < 32; ++r)
                for (int col = 0; col < 32; ++col)
                    if (m_pixels[img].opaque[r * 32 + col])
                        expected[(55 + CellAt(c).y + r) * 110 + 55 + CellAt(c).x + col] =
                            m_pixels[img].colour[r * 32 + col];
        }
        int wrong = 0;
        for (int y = 0; y < 110; ++y)
            for (int x = 0; x < 110; ++x)
                if (s.At(x, y) != expected[y * 110 + x] && ++wrong <= 5)
                    ADD_FAILURE() << "pixel (" << x << ", " << y << ") is " << std::hex << s.At(x, y) << ", expected "
                                  << expected[y * 110 + x];
        EXPECT_EQ(wrong, 0) << "pixels that differ from the composed board";
    }

    HICON m_icons[kTileImages]{};
    Pixels m_pixels[kTileImages]{};
};

TEST_F(BoardDrawing, SolvedBoardShowsTheHomeForms)
{
    const int solved[kCellCount] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    ExpectBoard(solved, {0, 14, 2, 3, 17, 5, 19, 7, 21, 9, 23, 11, 25}, m_icons);
}

TEST_F(BoardDrawing, BlankShowsItsUpOrDownForm)
{
    const int board[kCellCount] = {1, 0, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    ExpectBoard(board, {1, 13, 2, 3, 17, 5, 19, 7, 21, 9, 23, 11, 25}, m_icons);
    const int board2[kCellCount] = {4, 1, 2, 3, 12, 5, 6, 7, 8, 9, 10, 11, 0};
    ExpectBoard(board2, {4, 14, 2, 3, 25, 5, 19, 7, 21, 9, 23, 11, 13}, m_icons);
}

// A solid triangle in one colour with the up or down mask.
HICON MakeSolidTriangle(bool up, COLORREF colour)
{
    BYTE mask[32 * 4] = {};
    std::vector<DWORD> bits(32 * 32, 0);
    for (int r = 0; r < 32; ++r)
        for (int c = 0; c < 32; ++c)
        {
            bool opaque = up ? std::abs(c - 16) <= r / 2 : std::abs(c - 16) <= 16 - r / 2;
            if (opaque)
                bits[static_cast<std::size_t>(r * 32 + c)] = Surface::ToPixel(colour);
            else
                mask[r * 4 + c / 8] |= static_cast<BYTE>(0x80 >> (c % 8));
        }
    ICONINFO ii{TRUE, 0, 0, CreateBitmap(32, 32, 1, 1, mask), CreateBitmap(32, 32, 1, 32, bits.data())};
    HICON h = CreateIconIndirect(&ii);
    DeleteObject(ii.hbmMask);
    DeleteObject(ii.hbmColor);
    return h;
}

TEST(BoardDrawingOrder, SeamPixelBelongsToTheHigherCell)
{
    // Up images red, down images blue: on each seam the later-drawn colour must show.
    const COLORREF red = RGB(255, 0, 0), blue = RGB(0, 0, 255);
    HICON icons[kTileImages];
    for (int i = 0; i < kTileImages; ++i)
        icons[i] = MakeSolidTriangle(i < 13, i < 13 ? red : blue);
    const int solved[kCellCount] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    Surface s(110, 110);
    s.Fill(RGB(255, 255, 255));
    DrawBoard(s.Dc(), 110, 110, solved, icons);

    // The neighbours within a row, written out again on purpose: an independent check.
    const int pairs[][2] = {{0, 1}, {1, 2}, {3, 4}, {4, 5}, {5, 6}, {6, 7}, {8, 9}, {9, 10}, {10, 11}, {11, 12}};
    for (const auto& p : pairs)
    {
        const CellGeometry left = CellAt(p[0]);
        const CellGeometry right = CellAt(p[1]);
        int shared = 0;
        for (int r = 0; r < 32; ++r)
        {
            // The right cell's column in which the two triangles meet in this row.
            int col = right.up ? 16 - r / 2 : r / 2;
            int leftCol = col + 16;
            bool leftCovers = leftCol <= 31 && std::abs(leftCol - 16) <= (left.up ? r / 2 : 16 - r / 2);
            bool rightCovers = std::abs(col - 16) <= (right.up ? r / 2 : 16 - r / 2);
            if (!leftCovers || !rightCovers)
                continue;
            ++shared;
            DWORD got = s.At(55 + right.x + col, 55 + right.y + r);
            EXPECT_EQ(got, Surface::ToPixel(right.up ? red : blue)) << "seam " << p[0] << "-" << p[1] << " row " << r;
        }
        EXPECT_EQ(shared, left.up ? 32 : 30) << "rows shared by cells " << p[0] << " and " << p[1];
    }
    for (HICON h : icons)
        DestroyIcon(h);
}

TEST_F(BoardDrawing, TransparentPixelsShowTheBackground)
{
    // Tiles 4 and 6 have see-through ring centres in both forms.
    for (int img : {4, 6, 17, 19})
    {
        int holes = 0;
        for (int i = 0; i < 32 * 32; ++i)
        {
            int r = i / 32, col = i % 32;
            bool inTriangle = img < 13 ? std::abs(col - 16) <= r / 2 : std::abs(col - 16) <= 16 - r / 2;
            holes += inTriangle && !m_pixels[img].opaque[i];
        }
        EXPECT_EQ(holes, 2) << "image " << img;
    }
    const int solved[kCellCount] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    ExpectBoard(solved, {0, 14, 2, 3, 17, 5, 19, 7, 21, 9, 23, 11, 25}, m_icons);
}

TEST_F(BoardDrawing, MissingImageLeavesTheBackground)
{
    HICON icons[kTileImages];
    std::copy(std::begin(m_icons), std::end(m_icons), icons);
    icons[14] = nullptr;
    const int solved[kCellCount] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    ExpectBoard(solved, {0, 14, 2, 3, 17, 5, 19, 7, 21, 9, 23, 11, 25}, icons, 14);
}

// Each slot of the image table shows the icon file of its tile and form, through the
// resource script: resource IDs, script and files could each be out of step.
TEST_F(BoardDrawing, TileImagesComeFromTheirFiles)
{
    for (int i = 0; i < kTileImages; ++i)
    {
        char name[32];
        std::snprintf(name, sizeof(name), "/tile%02d_%s.ico", i % 13, i < 13 ? "up" : "down");
        const std::string path = std::string(VELMOR_RES_DIR) + name;
        HICON file = static_cast<HICON>(LoadImageA(nullptr, path.c_str(), IMAGE_ICON, 32, 32, LR_LOADFROMFILE));
        ASSERT_NE(file, nullptr) << path;
        const Pixels expected = ReadIcon(file);
        DestroyIcon(file);
        EXPECT_EQ(m_pixels[i].opaque, expected.opaque) << "slot " << i << " and " << name;
        EXPECT_EQ(m_pixels[i].colour, expected.colour) << "slot " << i << " and " << name;
    }
}

// What the player sees of a cell is where a press finds it: each image in a colour of its
// own, and every pixel the hit test gives a cell shows that cell's colour, but on the seams,
// where a neighbour drawn later covers it.
TEST(BoardDrawingOrder, EachCellsPictureLiesWhereThePressFindsIt)
{
    HICON icons[kTileImages];
    COLORREF colours[kTileImages];
    for (int i = 0; i < kTileImages; ++i)
    {
        colours[i] = RGB(40 + 8 * i, 255 - 8 * i, 128);
        icons[i] = MakeSolidTriangle(i < 13, colours[i]);
    }
    const int solved[kCellCount] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    Surface s(110, 110);
    s.Fill(RGB(255, 255, 255));
    DrawBoard(s.Dc(), 110, 110, solved, icons);
    std::array<int, kCellCount> own{}, seam{}, other{};
    for (int y = 0; y < 110; ++y)
        for (int x = 0; x < 110; ++x)
        {
            const int c = BoardHitTest(110, 110, x, y);
            if (c < 0)
                continue;
            auto sameRow = [](int a, int b) { return g_nCellY[a] == g_nCellY[b]; };
            auto colourOf = [&](int cell) { return Surface::ToPixel(colours[cell + g_nCellImageOffset[cell]]); };
            const DWORD got = s.At(x, y);
            if (got == colourOf(c))
                ++own[c];
            else if ((c > 0 && sameRow(c - 1, c) && got == colourOf(c - 1)) ||
                     (c < kCellCount - 1 && sameRow(c + 1, c) && got == colourOf(c + 1)))
                ++seam[c];
            else
                ++other[c];
        }
    for (int c = 0; c < kCellCount; ++c)
    {
        EXPECT_EQ(other[c], 0) << "cell " << c << ": pixels that show neither it nor a neighbour";
        EXPECT_LE(seam[c], 32) << "cell " << c << ": more than one seam column";
        EXPECT_EQ(own[c] + seam[c], 512) << "cell " << c;
    }
    for (HICON h : icons)
        DestroyIcon(h);
}

// Screen pixels back to the units the board is drawn in, at the scales Windows offers:
// rounded down, left of and above the view too.
TEST(Scale, ScreenPixelsLieInTheUnitsTheyCover)
{
    struct Case
    {
        int px;
        UINT dpi;
        int unit;
    };
    const Case cases[] = {
        {0, 96, 0},  {-7, 96, -7}, {109, 96, 109},  {1, 120, 0},   {2, 120, 1},   {4, 120, 3},
        {5, 120, 4}, {1, 144, 0},  {2, 144, 1},     {3, 144, 2},   {4, 144, 2},   {6, 168, 3},
        {1, 192, 0}, {2, 192, 1},  {219, 192, 109}, {-1, 192, -1}, {-2, 192, -1}, {-3, 192, -2},
    };
    for (const Case& k : cases)
        EXPECT_EQ(ToBoardUnits(k.px, k.dpi), k.unit) << "pixel " << k.px << " at " << k.dpi << " DPI";
}

TEST(Scale, EnlargingGivesEachScreenPixelItsUnitsColour)
{
    constexpr DWORD kPast = 0xB;  // past the picture
    const DWORD src[2 * 3] = {1, 2, 3, 4, 5, 6};
    struct Case
    {
        UINT dpi;
        int w, h;
        std::vector<DWORD> want;
    };
    const Case cases[] = {
        {96, 4, 2, {1, 2, 3, kPast, 4, 5, 6, kPast}},
        {144, 5, 3, {1, 1, 2, 3, 3, 1, 1, 2, 3, 3, 4, 4, 5, 6, 6}},
        {192, 7, 4, {1, 1, 2, 2, 3, 3, kPast, 1, 1, 2, 2, 3, 3, kPast,
                     4, 4, 5, 5, 6, 6, kPast, 4, 4, 5, 5, 6, 6, kPast}},
    };
    for (const Case& k : cases)
    {
        std::vector<DWORD> got(static_cast<std::size_t>(k.w * k.h), 0);
        EnlargePixels(src, 3, 2, got.data(), k.w, k.h, k.dpi, kPast);
        EXPECT_EQ(got, k.want) << k.dpi << " DPI";
    }
}

// Drawn at a scale, the board is the 96-DPI drawing of the client area in units, each of
// its pixels a block of whole screen pixels, and the strip past the last unit the window colour.
TEST_F(BoardDrawing, ScaledBoardIsTheUnitDrawingEnlarged)
{
    const int board[kCellCount] = {0, 7, 2, 11, 4, 5, 1, 3, 8, 12, 10, 9, 6};
    struct Case
    {
        UINT dpi;
        int w, h;
    };
    const Case cases[] = {{192, 221, 224}, {144, 166, 168}, {120, 138, 140}};
    const DWORD window = Surface::ToPixel(GetSysColor(COLOR_WINDOW));
    for (const Case& k : cases)
    {
        const int uw = ToBoardUnits(k.w, k.dpi), uh = ToBoardUnits(k.h, k.dpi);
        Surface units(uw, uh), screen(k.w, k.h);
        units.Fill(GetSysColor(COLOR_WINDOW));
        DrawBoard(units.Dc(), uw, uh, board, m_icons);
        screen.Fill(kBackground);
        DrawBoardScaled(screen.Dc(), k.w, k.h, k.dpi, board, m_icons);
        int wrong = 0;
        for (int y = 0; y < k.h; ++y)
            for (int x = 0; x < k.w; ++x)
            {
                const int ux = x * 96 / static_cast<int>(k.dpi), uy = y * 96 / static_cast<int>(k.dpi);
                const DWORD want = ux < uw && uy < uh ? units.At(ux, uy) : window;
                if (screen.At(x, y) != want && ++wrong <= 5)
                    ADD_FAILURE() << k.dpi << " DPI: pixel (" << x << ", " << y << ") is " << std::hex
                                  << screen.At(x, y) << ", expected " << want;
            }
        EXPECT_EQ(wrong, 0) << k.dpi << " DPI: pixels that differ from their unit";
    }
}

}  // namespace
