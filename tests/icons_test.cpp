// Tests of the committed tile images and program icons (res/*.ico): the icon format, the exact
// masks and outlines, the mirror rule between the two forms of a tile, the blank, how the home
// forms fit together on the solved board, and the main and About icons.
// The files are read by ico_reader.h, byte for byte as stored.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "../view/BoardGeometry.h"
#include "ico_reader.h"

#ifndef VELMOR_RES_DIR
#error "VELMOR_RES_DIR must name the directory that holds the .ico files"
#endif

namespace {

// The standard 16-colour VGA palette, as 0xRRGGBB: an independent copy of the generator's.
constexpr std::array<std::uint32_t, 16> kVga = {
    0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0,
    0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF,
};
// Both are indexes into kVga: 0 is 0x000000 and 15 is 0xFFFFFF.
constexpr int kBlack = 0;
constexpr int kWhite = 15;
// The six colours of the artwork: black, dark red, green, yellow, magenta, white.
constexpr std::array<int, 6> kArtColours = {0, 1, 10, 11, 13, 15};

// Transparent pixels inside the triangle: the two at the centre of the black ring of tiles 4 and 6.
constexpr std::array<int, kCellCount> kRingPixels = {0, 0, 0, 0, 2, 0, 2, 0, 0, 0, 0, 0, 0};

// A tile image's mask: up opaque iff |c - 16| <= r / 2, down iff |c - 16| <= 16 - r / 2.
bool MaskOpaque(bool down, int r, int c)
{
    // The range check lets callers probe neighbours one pixel off the image, such as r - 1 on row
    // 0, and get false instead of reading outside it.
    if (c < 0 || c >= kImageSize || r < 0 || r >= kImageSize)
        return false;
    // Integer halving makes each width hold for two rows. For example, up row 5 has r / 2 = 2, so
    // columns 14 to 18 are opaque. Down row 5 allows |c - 16| <= 14, so columns 2 to 30 are
    // opaque. Down rows 0 and 1 allow 16, which reaches column 32, but the range check above cuts
    // that off at the last column.
    return down ? std::abs(c - 16) <= 16 - r / 2 : std::abs(c - 16) <= r / 2;
}

// Scans left to right and returns the first column MaskOpaque accepts, or -1 for a row with none.
// Up row 5 gives 14.
int FirstOpaque(bool down, int r)
{
    for (int c = 0; c < kImageSize; ++c)
        if (MaskOpaque(down, r, c))
            return c;
    return -1;
}

// The right-hand counterpart of FirstOpaque: up row 5 gives 18, and down row 1 gives the last
// image column.
int LastOpaque(bool down, int r)
{
    for (int c = kImageSize - 1; c >= 0; --c)
        if (MaskOpaque(down, r, c))
            return c;
    return -1;
}

// Pixels that must be black outline: the ends of each row (not the last of a down form's row 1),
// which includes an up form's apex, and a down form's whole top row.
bool IsOutline(bool down, int r, int c)
{
    // The down form's first row is outline from edge to edge, so it needs no end test.
    if (down && r == 0)
        return true;
    if (c == FirstOpaque(down, r))
        return true;
    // The last column of down row 1 is left free of the black rule. Down row 0 already returned
    // true above, so this exception only matters for row 1.
    return c == LastOpaque(down, r) && !(down && r == 1);
}

// The cell's hit area (the triangle a click selects): together they tile the board without gap.
bool InHitArea(bool down, int r, int c)
{
    // Each pair of rows shares one half-width k. The up hit area equals its mask. The down hit
    // area runs from k + 1 to 31 - k, one column narrower than its mask on each side. For example,
    // down row 0 covers columns 1 to 31, while its mask covers 0 to 31.
    const int k = r / 2;
    return down ? c >= k + 1 && c <= 31 - k : c >= 16 - k && c <= 16 + k;
}

// Each file is read once.
const IconFile& Load(const std::string& name)
{
    // The cache lives across all tests, so each file is parsed once per run. A file that failed to
    // parse is cached with its error too.
    static std::map<std::string, IconFile> cache;
    auto it = cache.find(name);
    if (it != cache.end())
        return it->second;
    // References to std::map elements stay valid when later names are inserted, so callers may
    // keep the returned reference.
    return cache.emplace(name, ReadIconFile(std::string(VELMOR_RES_DIR) + "/" + name)).first->second;
}

std::string TileName(int tile, bool down)
{
    // The tile number becomes two decimal digits, so tile 4 in its down form gives
    // "tile04_down.ico". This only works for tiles 0 to 99.
    return std::string("tile") + static_cast<char>('0' + tile / 10) + static_cast<char>('0' + tile % 10) +
           (down ? "_down" : "_up") + ".ico";
}

// Collects the first few mismatches of a pixel loop and how many there were.
class Problems
{
public:
    // Every call is counted, but only the first eight texts are kept, so a badly broken image
    // still gives a short report.
    void Add(const std::string& what)
    {
        if (++m_count <= 8)
            m_text += "\n  " + what;
    }
    bool None() const { return m_count == 0; }
    std::string Report() const
    {
        // The count reports all mismatches. The trailing "..." shows that some texts were dropped.
        return std::to_string(m_count) + " problem(s):" + m_text + (m_count > 8 ? "\n  ..." : "");
    }

private:
    int m_count = 0;
    std::string m_text;
};

// Formats a position for failure messages, row first, matching the image indexing order.
std::string At(int r, int c) { return "(row " + std::to_string(r) + ", col " + std::to_string(c) + ")"; }

// The one 32 x 32 image of a tile file; fails the test when the file cannot be used.
const IconImage* TileImage(int tile, bool down)
{
    // The EXPECT reports the reader's error text. The check below then turns any unusable file
    // into a null result, and the caller must ASSERT against it.
    const IconFile& f = Load(TileName(tile, down));
    EXPECT_EQ(f.error, "") << TileName(tile, down);
    if (!f.error.empty() || f.images.size() != 1 || f.images[0].w != kImageSize || f.images[0].h != kImageSize)
    {
        ADD_FAILURE() << TileName(tile, down) << ": expected one 32 x 32 image";
        return nullptr;
    }
    return &f.images[0];
}

// One tile image: the tile and its form.
struct TileCase
{
    int tile;
    bool down;
};

// gtest uses this to print a failing parameter as its file name instead of raw bytes.
void PrintTo(const TileCase& t, std::ostream* os) { *os << TileName(t.tile, t.down); }

// Lists every up form first, then every down form, one case per tile.
std::vector<TileCase> AllTileImages()
{
    std::vector<TileCase> v;
    for (bool down : {false, true})
        for (int tile = 0; tile < kCellCount; ++tile)
            v.push_back({tile, down});
    return v;
}

std::string CaseName(const testing::TestParamInfo<TileCase>& info)
{
    const std::string name = TileName(info.param.tile, info.param.down);
    // Drops the trailing ".ico" so the test name is, for example, "tile04_down". gtest names allow
    // only letters, digits and underscores.
    return name.substr(0, name.size() - 4);
}

class TileImageTest : public testing::TestWithParam<TileCase>
{};

// Checks the format fields of one image: size, 4 bpp, VGA palette, no colour under the mask.
void ExpectFormat(const std::string& name, const IconImage& img, int size)
{
    // The directory entry and the BITMAPINFOHEADER are checked separately because a file can
    // disagree between the two. The header height counts both the colour bitmap and the mask,
    // hence 2 * size.
    EXPECT_EQ(img.entryWidth, size) << name << ": directory width";
    EXPECT_EQ(img.entryHeight, size) << name << ": directory height";
    EXPECT_EQ(img.entryColours, 16) << name << ": directory colour count";
    EXPECT_EQ(img.width, size) << name << ": biWidth";
    EXPECT_EQ(img.height, 2 * size) << name << ": biHeight (colour and mask)";
    EXPECT_EQ(img.planes, 1) << name << ": biPlanes";
    EXPECT_EQ(img.bitCount, 4) << name << ": biBitCount";
    EXPECT_EQ(img.compression, 0u) << name << ": biCompression";
    // An ASSERT inside a void helper only leaves this helper. The caller's test goes on, with the
    // failure already recorded.
    ASSERT_EQ(img.palette.size(), kVga.size()) << name << ": palette size";
    for (std::size_t i = 0; i < kVga.size(); ++i)
        EXPECT_EQ(img.palette[i], kVga[i]) << name << ": palette entry " << i;
    Problems p;
    for (int r = 0; r < img.h; ++r)
        for (int c = 0; c < img.w; ++c)
            if (img.Clear(r, c) && img.At(r, c) != kBlack)
                p.Add("transparent pixel " + At(r, c) + " has colour " + std::to_string(img.At(r, c)) + ", expected 0");
    EXPECT_TRUE(p.None()) << name << ": " << p.Report();
}

TEST_P(TileImageTest, FormatIsOne32x32FourBitImageWithVgaPaletteAndMask)
{
    const TileCase t = GetParam();
    const std::string name = TileName(t.tile, t.down);
    const IconFile& f = Load(name);
    ASSERT_EQ(f.error, "") << name;
    EXPECT_EQ(f.type, 1) << name << ": directory type (1 = icon)";
    ASSERT_EQ(f.images.size(), 1u) << name << ": number of images";
    ExpectFormat(name, f.images[0], kImageSize);
}

TEST_P(TileImageTest, MaskIsTheExactTriangle)
{
    const TileCase t = GetParam();
    const IconImage* img = TileImage(t.tile, t.down);
    ASSERT_NE(img, nullptr);
    Problems outside, ring;
    int opaque = 0;
    std::vector<std::array<int, 2>> holes;
    for (int r = 0; r < kImageSize; ++r)
        for (int c = 0; c < kImageSize; ++c)
        {
            // Opaque is bool, so this adds one for each opaque pixel. Opaque checks bounds, so the
            // neighbour probes below need no guard of their own.
            opaque += img->Opaque(r, c);
            if (img->Opaque(r, c) && !MaskOpaque(t.down, r, c))
                outside.Add("opaque outside the triangle at " + At(r, c));
            // Only pixels that the mask formula calls inside but the file marks transparent go on
            // to the hole checks.
            if (img->Opaque(r, c) || !MaskOpaque(t.down, r, c))
                continue;
            holes.push_back({r, c});
            // A hole must be a ring pixel: inside, off the outline, among black and the other hole.
            for (int dr = -1; dr <= 1; ++dr)
                for (int dc = -1; dc <= 1; ++dc)
                {
                    const int rr = r + dr, cc = c + dc;
                    // The 3 x 3 scan includes the hole itself, which passes both tests. A
                    // neighbouring hole is not Opaque, so it is skipped rather than reported.
                    if (!MaskOpaque(t.down, rr, cc))
                    {
                        ring.Add("hole " + At(r, c) + " touches the triangle's edge");
                    }
                    else if (img->Opaque(rr, cc) && img->At(rr, cc) != kBlack)
                    {
                        ring.Add("hole " + At(r, c) + " has a non-black neighbour at " + At(rr, cc));
                    }
                }
        }
    // The full mask has 512 pixels in the up form: rows 2k and 2k + 1 are each 2k + 1 wide, for k
    // from 0 to 15. The down form has 574: 64 in rows 0 and 1, plus twice (33 - 2k) for k from 1
    // to 15. The ring's holes come off these totals.
    const int expected = (t.down ? 574 : 512) - kRingPixels[t.tile];
    const std::string name = TileName(t.tile, t.down);
    EXPECT_TRUE(outside.None()) << name << ": " << outside.Report();
    EXPECT_EQ(static_cast<int>(holes.size()), kRingPixels[t.tile])
        << name << ": transparent pixels inside the triangle";
    // Only two holes need the adjacency test. With no holes there is nothing to compare, and a
    // wrong count has already failed above.
    if (holes.size() == 2)
    {
        EXPECT_TRUE(std::abs(holes[0][0] - holes[1][0]) <= 1 && std::abs(holes[0][1] - holes[1][1]) <= 1)
            << name << ": the two ring pixels " << At(holes[0][0], holes[0][1]) << " and "
            << At(holes[1][0], holes[1][1]) << " are not side by side";
    }
    EXPECT_EQ(opaque, expected) << name << ": opaque pixels";
    EXPECT_TRUE(ring.None()) << name << ": " << ring.Report();
    // Down rows 0 and 1 span the whole image width, and both must be fully opaque.
    if (t.down)
    {
        for (int r = 0; r < 2; ++r)
            for (int c = 0; c < kImageSize; ++c)
                EXPECT_TRUE(img->Opaque(r, c)) << name << ": down form's top rows at " << At(r, c);
    }
    else
    {
        // Column 0 lies outside every up-form row, since |0 - 16| = 16 exceeds the largest
        // half-width of 15.
        for (int r = 0; r < kImageSize; ++r)
            EXPECT_TRUE(img->Clear(r, 0)) << name << ": up form's column 0 at " << At(r, 0);
    }
}

TEST_P(TileImageTest, OutlineIsBlackOnTheSlantedSidesAndTopOnly)
{
    const TileCase t = GetParam();
    const IconImage* img = TileImage(t.tile, t.down);
    ASSERT_NE(img, nullptr);
    const std::string name = TileName(t.tile, t.down);
    Problems p;
    for (int r = 0; r < kImageSize; ++r)
        for (int c = 0; c < kImageSize; ++c)
            if (MaskOpaque(t.down, r, c) && IsOutline(t.down, r, c) && img->At(r, c) != kBlack)
                p.Add("outline pixel " + At(r, c) + " has colour " + std::to_string(img->At(r, c)) + ", expected 0");
    EXPECT_TRUE(p.None()) << name << ": " << p.Report();
    if (t.down)
        return;
    // The up form's rows 0 and 1 each have a single opaque pixel, at column 16. IsOutline already
    // covers them as first-and-last, and they are checked here by name.
    EXPECT_EQ(img->At(0, 16), kBlack) << name << ": apex, row 0";
    EXPECT_EQ(img->At(1, 16), kBlack) << name << ": apex, row 1";
    // Rows 30 and 31 have half-width 15, so their outline pixels are columns 1 and 31. At least
    // one pixel from 2 to 30 must be non-black, which rules out a black line along the base.
    for (int r : {30, 31})
    {
        bool picture = false;
        for (int c = 2; c <= 30; ++c)
            picture = picture || img->At(r, c) != kBlack;
        EXPECT_TRUE(picture) << name << ": row " << r << " is black between its outline pixels (a black base)";
    }
}

TEST_P(TileImageTest, UsesOnlyTheSixColours)
{
    const TileCase t = GetParam();
    const IconImage* img = TileImage(t.tile, t.down);
    ASSERT_NE(img, nullptr);
    Problems p;
    for (int r = 0; r < kImageSize; ++r)
        for (int c = 0; c < kImageSize; ++c)
        {
            bool known = false;
            // Linear search over the six allowed indexes. Transparent pixels are included, and
            // they pass because ExpectFormat requires them to be 0.
            for (int k : kArtColours)
                known = known || img->At(r, c) == k;
            if (!known)
                p.Add("colour " + std::to_string(img->At(r, c)) + " at " + At(r, c));
        }
    EXPECT_TRUE(p.None()) << TileName(t.tile, t.down) << ": " << p.Report();
}

// Each tile image becomes its own test, named by CaseName.
INSTANTIATE_TEST_SUITE_P(AllTiles, TileImageTest, testing::ValuesIn(AllTileImages()), CaseName);

class TileFormsTest : public testing::TestWithParam<int>
{};

TEST_P(TileFormsTest, DownFormIsTheUpFormMirroredTopToBottom)
{
    const int tile = GetParam();
    const IconImage* up = TileImage(tile, false);
    const IconImage* down = TileImage(tile, true);
    ASSERT_NE(up, nullptr);
    ASSERT_NE(down, nullptr);
    Problems p;
    // Up row r and down row 33 - r have the same width. For example, up row 2 (k = 1) and down row
    // 31 (k = 15) both span columns 15 to 17. Up rows 0 and 1 are left out because down rows 0 and
    // 1 are full-width, not mirrors.
    for (int r = 2; r < kImageSize; ++r)
        for (int c = 0; c < kImageSize; ++c)
        {
            // Colours are compared only where the masks agree, so one pixel produces at most one
            // problem.
            if (up->Clear(r, c) != down->Clear(33 - r, c))
                p.Add("mask of up " + At(r, c) + " differs from down " + At(33 - r, c));
            else if (up->At(r, c) != down->At(33 - r, c))
                p.Add("up " + At(r, c) + " has colour " + std::to_string(up->At(r, c)) + ", down " + At(33 - r, c) +
                      " has " + std::to_string(down->At(33 - r, c)));
        }
    EXPECT_TRUE(p.None()) << "tile " << tile << ": " << p.Report();
}

INSTANTIATE_TEST_SUITE_P(AllTiles, TileFormsTest, testing::Range(0, kCellCount));

class BlankTileTest : public testing::TestWithParam<bool>
{};

TEST_P(BlankTileTest, IsWhiteInsideTheBlackOutline)
{
    const bool down = GetParam();
    const IconImage* img = TileImage(0, down);
    ASSERT_NE(img, nullptr);
    Problems p;
    for (int r = 0; r < kImageSize; ++r)
        for (int c = 0; c < kImageSize; ++c)
        {
            if (!MaskOpaque(down, r, c))
                continue;
            // Tile 0 must be black on the outline and white everywhere else inside the mask. Holes
            // are skipped because they are not Opaque.
            const int expected = IsOutline(down, r, c) ? kBlack : kWhite;
            if (img->Opaque(r, c) && img->At(r, c) != expected)
                p.Add(At(r, c) + " has colour " + std::to_string(img->At(r, c)) + ", expected " +
                      std::to_string(expected));
        }
    EXPECT_TRUE(p.None()) << TileName(0, down) << ": " << p.Report();
}

std::string FormName(const testing::TestParamInfo<bool>& info) { return info.param ? "Down" : "Up"; }

INSTANTIATE_TEST_SUITE_P(BothForms, BlankTileTest, testing::Values(false, true), FormName);

// The solved board: for every board pixel, the cells whose home form covers it.
struct Board
{
    // The board's coordinates run from -48 to 47 on each axis.
    static constexpr int kSpan = 96;
    std::array<std::array<std::vector<int>, kSpan>, kSpan> cover;
    // Shifts by 48 so that board coordinate (0, 0) falls in the middle of the array. The order of
    // indexing is y, then x.
    std::vector<int>& At(int x, int y) { return cover[y + 48][x + 48]; }
};

class SolvedPictureTest : public testing::Test
{
protected:
    void SetUp() override
    {
        for (int cell = 0; cell < kCellCount; ++cell)
        {
            // Each cell's home form is the one CellPointsDown names for it. A failed ASSERT in
            // SetUp stops the test body from running.
            m_home[cell] = TileImage(cell, CellPointsDown(cell));
            ASSERT_NE(m_home[cell], nullptr) << "home form of cell " << cell;
        }
        // Places pixel (r, c) of each home form at board point (g_nCellX + c, g_nCellY + r) and
        // records every cell that is opaque there. A list with more than one entry marks an
        // overlap.
        for (int cell = 0; cell < kCellCount; ++cell)
            for (int r = 0; r < kImageSize; ++r)
                for (int c = 0; c < kImageSize; ++c)
                    if (m_home[cell]->Opaque(r, c))
                        m_board.At(g_nCellX[cell] + c, g_nCellY[cell] + r).push_back(cell);
    }
    std::array<const IconImage*, kCellCount> m_home{};
    Board m_board;
};

TEST_F(SolvedPictureTest, HomeFormsCoverTheBoardApartFromTheRings)
{
    Problems p;
    int rings = 0;
    for (int cell = 0; cell < kCellCount; ++cell)
        for (int r = 0; r < kImageSize; ++r)
            for (int c = 0; c < kImageSize; ++c)
            {
                // Only hit-area pixels that no home form covers at all are examined. Pixels
                // outside the hit area, or covered by any cell, are skipped.
                if (!InHitArea(CellPointsDown(cell), r, c) ||
                    !m_board.At(g_nCellX[cell] + c, g_nCellY[cell] + r).empty())
                    continue;
                // An uncovered pixel is accepted only as a ring hole: a cell with ring pixels,
                // clear in its file, yet inside its mask formula. Anything else is a gap in the
                // picture.
                if (kRingPixels[cell] > 0 && m_home[cell]->Clear(r, c) && MaskOpaque(CellPointsDown(cell), r, c))
                    ++rings;
                else
                    p.Add("cell " + std::to_string(cell) + " " + At(r, c) + " is not covered");
            }
    EXPECT_TRUE(p.None()) << p.Report();
    // kRingPixels has two holes in each of cells 4 and 6, so four in total.
    EXPECT_EQ(rings, 4) << "uncovered ring pixels (two each in cells 4 and 6)";
}

TEST_F(SolvedPictureTest, NeighboursInARowShareOneBlackPixelPerRowOthersNone)
{
    Problems p;
    int neighbourPairs = 0;
    for (int a = 0; a < kCellCount; ++a)
        for (int b = a + 1; b < kCellCount; ++b)
        {
            // A neighbour is the next cell index in the same row. A pair on one row that is not
            // consecutive counts as non-neighbours and must share nothing.
            const bool neighbours = g_nCellY[a] == g_nCellY[b] && b == a + 1;  // the same row
            neighbourPairs += neighbours;
            const std::string pair = "cells " + std::to_string(a) + " and " + std::to_string(b);
            for (int r = 0; r < kImageSize; ++r)
            {
                int shared = 0;
                for (int c = 0; c < kImageSize; ++c)
                {
                    // Maps pixel (r, c) of cell a into the image of cell b. Opaque returns false
                    // outside b's image, so pixels beyond b are skipped without a range check.
                    const int cb = g_nCellX[a] + c - g_nCellX[b], rb = g_nCellY[a] + r - g_nCellY[b];
                    if (!m_home[a]->Opaque(r, c) || !m_home[b]->Opaque(rb, cb))
                        continue;
                    ++shared;
                    if (m_home[a]->At(r, c) != kBlack || m_home[b]->At(rb, cb) != kBlack)
                        p.Add(pair + ": shared pixel " + At(r, c) + " of cell " + std::to_string(a) +
                              " is not black in both");
                }
                // Where the down cell is the left one, its top two rows end beside the up cell's apex.
                const int expected = !neighbours ? 0 : (CellPointsDown(a) && r < 2) ? 0 : 1;
                // Every shared pixel was already checked for black above. Here only the number
                // shared in each of cell a's rows is compared.
                if (shared != expected)
                    p.Add(pair + " share " + std::to_string(shared) + " pixel(s) in row " + std::to_string(r) +
                          " of cell " + std::to_string(a) + ", expected " + std::to_string(expected));
            }
        }
    EXPECT_TRUE(p.None()) << p.Report();
    // The layout must yield ten adjacent pairs in total.
    EXPECT_EQ(neighbourPairs, 10) << "pairs of horizontal neighbours in the layout";
}

// The main icon's images and the About icon.
const IconImage* IconOf(const std::string& name, std::size_t index, int size)
{
    const IconFile& f = Load(name);
    EXPECT_EQ(f.error, "") << name;
    // Like TileImage, this reports the failure and returns null when the file cannot be used, so
    // callers must ASSERT on the result.
    if (!f.error.empty() || f.images.size() <= index || f.images[index].w != size || f.images[index].h != size)
    {
        ADD_FAILURE() << name << ": expected a " << size << " x " << size << " image at index " << index;
        return nullptr;
    }
    return &f.images[index];
}

struct IconCase
{
    const char* name;
    std::vector<int> sizes;
};

class ProgramIconTest : public testing::TestWithParam<IconCase>
{};

TEST_P(ProgramIconTest, HasItsSizesInFourBitsWithVgaPaletteAndMask)
{
    const IconCase& t = GetParam();
    const IconFile& f = Load(t.name);
    ASSERT_EQ(f.error, "") << t.name;
    EXPECT_EQ(f.type, 1) << t.name << ": directory type (1 = icon)";
    // The directory must list the sizes in exactly the given order, because image i is checked
    // against sizes[i].
    ASSERT_EQ(f.images.size(), t.sizes.size()) << t.name << ": number of images";
    for (std::size_t i = 0; i < t.sizes.size(); ++i)
        ExpectFormat(t.name, f.images[i], t.sizes[i]);
}

std::string IconName(const testing::TestParamInfo<IconCase>& info)
{
    const std::string name = info.param.name;
    // Keeps the name up to the first dot, so "velmor.ico" becomes "velmor".
    return name.substr(0, name.find('.'));
}

INSTANTIATE_TEST_SUITE_P(Icons, ProgramIconTest,
                         testing::Values(IconCase{"velmor.ico", {32, 16}}, IconCase{"about.ico", {32}}), IconName);

// The VGA colour nearest to an RGB value (the smallest index on a tie).
int NearestVga(int r, int g, int b)
{
    int best = 0;
    // -1 stands for no candidate yet, so the first palette entry is always taken.
    long bestDist = -1;
    for (int i = 0; i < 16; ++i)
    {
        const long dr = r - static_cast<int>(kVga[i] >> 16), dg = g - static_cast<int>(kVga[i] >> 8 & 0xFF),
                   db = b - static_cast<int>(kVga[i] & 0xFF);
        const long d = dr * dr + dg * dg + db * db;
        // Strict < keeps the earlier index on a tie. For example, (0xA0, 0xA0, 0xA0) is 3 * 32² =
        // 3072 from both 0xC0C0C0 (7) and 0x808080 (8), so 7 is returned.
        if (bestDist < 0 || d < bestDist)
        {
            best = i;
            bestDist = d;
        }
    }
    return best;
}

// A 16 x 16 reduction of a 32 x 32 image: -1 marks a transparent pixel.
using Small = std::array<std::array<int, 16>, 16>;

TEST(MainIconTest, SmallFormIsItsOwnDrawingNotAReduction)
{
    const IconImage* big = IconOf("velmor.ico", 0, 32);
    const IconImage* small = IconOf("velmor.ico", 1, 16);
    ASSERT_NE(big, nullptr);
    ASSERT_NE(small, nullptr);
    std::vector<std::pair<std::string, Small>> reductions;
    for (int dr = 0; dr < 2; ++dr)
        for (int dc = 0; dc < 2; ++dc)
        {
            // Point sampling takes one pixel of each 2 x 2 block, and the four offsets give four
            // candidate reductions. A transparent sample becomes -1.
            Small s{};
            for (int r = 0; r < 16; ++r)
                for (int c = 0; c < 16; ++c)
                    s[r][c] = big->Clear(2 * r + dr, 2 * c + dc) ? -1 : big->At(2 * r + dr, 2 * c + dc);
            reductions.push_back({"sampling at offset (" + std::to_string(dr) + ", " + std::to_string(dc) + ")", s});
        }
    Small avg{};
    for (int r = 0; r < 16; ++r)
        for (int c = 0; c < 16; ++c)
        {
            int red = 0, green = 0, blue = 0, opaque = 0;
            for (int k = 0; k < 4; ++k)
            {
                const int rr = 2 * r + k / 2, cc = 2 * c + k % 2;
                if (big->Clear(rr, cc))
                    continue;
                const std::uint32_t rgb = kVga[big->At(rr, cc)];
                red += rgb >> 16;
                green += rgb >> 8 & 0xFF;
                blue += rgb & 0xFF;
                ++opaque;
            }
            // A block with fewer than two opaque pixels becomes transparent. Otherwise the mean
            // RGB of its opaque pixels is mapped to the nearest VGA colour.
            avg[r][c] = opaque < 2 ? -1 : NearestVga(red / opaque, green / opaque, blue / opaque);
        }
    reductions.push_back({"2 x 2 averaging", avg});
    for (const auto& [how, s] : reductions)
    {
        int differing = 0;
        for (int r = 0; r < 16; ++r)
            for (int c = 0; c < 16; ++c)
                differing += s[r][c] != (small->Clear(r, c) ? -1 : small->At(r, c));
        // Every reduction must differ from the 16 x 16 image in at least 32 of its 256 pixels, one
        // eighth. Both mask and colour count, since transparency is encoded as -1.
        EXPECT_GE(differing, 32) << "the 16 x 16 form differs from the 32 x 32 form's " << how << " in only "
                                 << differing << " of 256 pixels";
    }
}

TEST(AboutIconTest, EqualsTheMainIconsLargeForm)
{
    const IconImage* about = IconOf("about.ico", 0, 32);
    const IconImage* main = IconOf("velmor.ico", 0, 32);
    ASSERT_NE(about, nullptr);
    ASSERT_NE(main, nullptr);
    Problems p;
    for (int r = 0; r < kImageSize; ++r)
        for (int c = 0; c < kImageSize; ++c)
        {
            // Mask and colour are compared in the same way as the tile mirror test: colour only
            // where both masks agree.
            if (about->Clear(r, c) != main->Clear(r, c))
                p.Add("mask differs at " + At(r, c));
            else if (about->At(r, c) != main->At(r, c))
                p.Add("colour at " + At(r, c) + " is " + std::to_string(about->At(r, c)) + ", expected " +
                      std::to_string(main->At(r, c)));
        }
    EXPECT_TRUE(p.None()) << p.Report();
}

}  // namespace
