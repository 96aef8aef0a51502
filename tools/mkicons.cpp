// mkicons: draws Velmor's tile images and program icons and writes them as .ico files.
//
// Usage: mkicons OUTDIR [PREVIEW.ppm|PREVIEW.png]
//
// The picture is a smiling flower drawn once over the whole board; it is cut into the
// 13 home forms by the cell layout, and each tile's other form is its mirror image.
// Everything is integer arithmetic, so the output is byte-identical on every host.
// The optional preview shows the solved board, the main icon and all 26 tile images.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "../view/BoardGeometry.h"

namespace {

// Palette indexes used by the artwork (standard 16-colour VGA order).
constexpr std::uint8_t kBlack = 0;
constexpr std::uint8_t kDarkRed = 1;
constexpr std::uint8_t kGreen = 10;
constexpr std::uint8_t kYellow = 11;
constexpr std::uint8_t kMagenta = 13;
constexpr std::uint8_t kWhite = 15;
constexpr std::uint8_t kClear = 255;  // transparent, while drawing

constexpr std::array<std::array<std::uint8_t, 3>, 16> kVga = {{
    {0x00, 0x00, 0x00},
    {0x80, 0x00, 0x00},
    {0x00, 0x80, 0x00},
    {0x80, 0x80, 0x00},
    {0x00, 0x00, 0x80},
    {0x80, 0x00, 0x80},
    {0x00, 0x80, 0x80},
    {0xC0, 0xC0, 0xC0},
    {0x80, 0x80, 0x80},
    {0xFF, 0x00, 0x00},
    {0x00, 0xFF, 0x00},
    {0xFF, 0xFF, 0x00},
    {0x00, 0x00, 0xFF},
    {0xFF, 0x00, 0xFF},
    {0x00, 0xFF, 0xFF},
    {0xFF, 0xFF, 0xFF},
}};

// A square or rectangular image: colour indexes, kClear where transparent.
struct Image
{
    int w = 0;
    int h = 0;
    std::vector<std::uint8_t> px;
    Image() = default;
    Image(int width, int height, std::uint8_t fill) : w(width), h(height), px(width * height, fill) {}
    std::uint8_t& At(int r, int c) { return px[r * w + c]; }
    std::uint8_t At(int r, int c) const { return px[r * w + c]; }
};

bool UpOpaque(int r, int c) { return std::abs(c - 16) <= r / 2; }
bool DownOpaque(int r, int c) { return c >= 0 && c < kImageSize && std::abs(c - 16) <= 16 - r / 2; }
bool Opaque(bool down, int r, int c) { return down ? DownOpaque(r, c) : UpOpaque(r, c); }

// A region of the plane, tested at the centre of pixel (x, y).
using Shape = std::function<bool(int x, int y)>;

// Ellipse with centre and radii in half pixels, so centres can fall on pixel corners.
Shape Ellipse(int cx2, int cy2, int rx2, int ry2)
{
    return [=](int x, int y) {
        const std::int64_t dx = 2 * x + 1 - cx2;
        const std::int64_t dy = 2 * y + 1 - cy2;
        const std::int64_t a = std::int64_t{rx2} * rx2;
        const std::int64_t b = std::int64_t{ry2} * ry2;
        return dx * dx * b + dy * dy * a <= a * b;
    };
}

// Ellipse turned so that its first axis points along (cos, sin), both given times 1000.
Shape TurnedEllipse(int cx2, int cy2, int along2, int across2, int cos1000, int sin1000)
{
    return [=](int x, int y) {
        const std::int64_t dx = 2 * x + 1 - cx2;
        const std::int64_t dy = 2 * y + 1 - cy2;
        const std::int64_t u = dx * cos1000 + dy * sin1000;
        const std::int64_t v = dy * cos1000 - dx * sin1000;
        const std::int64_t a = std::int64_t{along2} * along2;
        const std::int64_t b = std::int64_t{across2} * across2;
        return u * u * b + v * v * a <= a * b * 1000000;
    };
}

// One layer of a drawing: a filled shape with a one-pixel outline of its own.
struct Layer
{
    Shape shape;
    std::uint8_t fill;
    std::uint8_t line;
};

// Directions of the petals, times 1000: every 30 degrees, starting 15 degrees below the right.
constexpr std::array<std::array<int, 2>, 12> kPetalDir = {{
    {966, 259},
    {707, 707},
    {259, 966},
    {-259, 966},
    {-707, 707},
    {-966, 259},
    {-966, -259},
    {-707, -707},
    {-259, -966},
    {259, -966},
    {707, -707},
    {966, -259},
}};

// Petals around (cx2, cy2) at distance dist2, each along2 long and across2 wide.
void AddPetals(std::vector<Layer>& v, int cx2, int cy2, int dist2, int along2, int across2)
{
    for (const auto& d : kPetalDir)
        v.push_back({TurnedEllipse(cx2 + dist2 * d[0] / 1000, cy2 + dist2 * d[1] / 1000, along2, across2, d[0], d[1]),
                     kMagenta, kBlack});
}

Shape Rect(int x0, int y0, int x1, int y1)
{
    return [=](int x, int y) { return x >= x0 && x <= x1 && y >= y0 && y <= y1; };
}

Shape And(Shape a, Shape b)
{
    return [=](int x, int y) { return a(x, y) && b(x, y); };
}

Shape Minus(Shape a, Shape b)
{
    return [=](int x, int y) { return a(x, y) && !b(x, y); };
}

// A drawing over the pixels (x0..x0+w-1, y0..y0+h-1), painted layer by layer.
struct Canvas
{
    int x0, y0;
    Image img;
    Canvas(int left, int top, int w, int h, std::uint8_t bg) : x0(left), y0(top), img(w, h, bg) {}
    std::uint8_t At(int x, int y) const { return img.At(y - y0, x - x0); }
    void Set(int x, int y, std::uint8_t v) { img.At(y - y0, x - x0) = v; }
    void Paint(const Layer& l)
    {
        for (int y = y0; y < y0 + img.h; ++y)
            for (int x = x0; x < x0 + img.w; ++x)
            {
                if (!l.shape(x, y))
                    continue;
                const bool edge = !l.shape(x - 1, y) || !l.shape(x + 1, y) || !l.shape(x, y - 1) || !l.shape(x, y + 1);
                Set(x, y, edge ? l.line : l.fill);
            }
    }
    void Paint(const std::vector<Layer>& layers)
    {
        for (const Layer& l : layers)
            Paint(l);
    }
};

// The smiling flower, in half-pixel units around the board centre (pixel column 0 is the axis).
std::vector<Layer> FlowerLayers()
{
    std::vector<Layer> v;
    const int fx = 1, fy = 9;  // face centre (0.5, 4.5)
    AddPetals(v, fx, fy, 68, 24, 16);
    // Stem and leaves, in front of the lower petals.
    v.push_back({Rect(-2, 30, 2, 60), kGreen, kBlack});
    v.push_back({TurnedEllipse(-25, 82, 24, 9, 940, 342), kGreen, kBlack});
    v.push_back({TurnedEllipse(27, 82, 24, 9, 940, -342), kGreen, kBlack});
    // Face.
    v.push_back({Ellipse(fx, fy, 56, 58), kYellow, kBlack});
    // Eyes: white eyeballs, black pupils (the glints are punched later).
    for (int s : {-1, 1})
    {
        v.push_back({Ellipse(fx + s * 33, -13, 13, 17), kWhite, kBlack});
        v.push_back({Ellipse(fx + s * 33, -11, 8, 7), kBlack, kBlack});
    }
    // Nose and cheeks.
    v.push_back({Ellipse(fx, 8, 9, 6), kDarkRed, kBlack});
    for (int s : {-1, 1})
        v.push_back({Ellipse(fx + s * 42, 22, 9, 6), kMagenta, kMagenta});
    // Smile: an open mouth with a tongue.
    const Shape mouth = Minus(Ellipse(fx, 32, 34, 26), Rect(-100, -100, 100, 15));
    v.push_back({mouth, kDarkRed, kBlack});
    v.push_back({And(mouth, Rect(-100, 0, 100, 20)), kWhite, kBlack});
    v.push_back({And(mouth, Ellipse(fx, 58, 18, 10)), kMagenta, kBlack});
    return v;
}

// The eyes' glints: the left one of the two transparent pixels in the home forms of cells 4 and 6,
// as (cell, row, column). Each glint sits at the centre of its eye's black pupil.
constexpr std::array<std::array<int, 3>, 2> kGlint = {{{4, 10, 15}, {6, 10, 16}}};

// Clears the glints in the picture; their neighbours are the pupils' black ring.
void PunchGlints(Canvas& pic)
{
    for (const auto& g : kGlint)
    {
        const int x = g_nCellX[g[0]] + g[2], y = g_nCellY[g[0]] + g[1];
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 2; ++dx)
                pic.Set(x + dx, y + dy, kBlack);
        pic.Set(x, y, kClear);
        pic.Set(x + 1, y, kClear);
    }
}

// The home form of the tile whose home is cell: the picture inside the cell's triangle.
Image HomeForm(const Canvas& pic, int cell)
{
    const bool down = CellPointsDown(cell);
    Image t(kImageSize, kImageSize, kClear);
    for (int r = 0; r < kImageSize; ++r)
        for (int c = 0; c < kImageSize; ++c)
            if (Opaque(down, r, c))
                t.At(r, c) = cell == 0 ? kWhite : pic.At(g_nCellX[cell] + c, g_nCellY[cell] + r);
    return t;
}

// Black outline: first and last opaque pixel of each row, an up form's apex, a down form's top row.
void Outline(Image& t, bool down)
{
    for (int r = 0; r < kImageSize; ++r)
    {
        int first = -1, last = -1;
        for (int c = 0; c < kImageSize; ++c)
            if (Opaque(down, r, c))
            {
                if (first < 0)
                    first = c;
                last = c;
            }
        t.At(r, first) = kBlack;
        if (!(down && r == 1))
            t.At(r, last) = kBlack;
        if (down && r == 0)
            for (int c = 0; c < kImageSize; ++c)
                t.At(r, c) = kBlack;
    }
}

// The other form of a tile: rows 2-31 mirrored; a down form gets a black top row and one row of
// picture continuation (taken from the picture just below the up cell), an up form its apex.
Image OtherForm(const Image& home, bool homeDown, const Canvas& pic, int cell, bool blank)
{
    Image t(kImageSize, kImageSize, kClear);
    for (int r = 2; r < kImageSize; ++r)
        for (int c = 0; c < kImageSize; ++c)
            t.At(r, c) = home.At(33 - r, c);
    if (homeDown)
    {
        t.At(0, 16) = kBlack;
        t.At(1, 16) = kBlack;
    }
    else
    {
        for (int c = 0; c < kImageSize; ++c)
        {
            t.At(0, c) = kBlack;
            t.At(1, c) = blank ? kWhite : pic.At(g_nCellX[cell] + c, g_nCellY[cell] + kImageSize);
        }
        t.At(1, 0) = kBlack;
    }
    return t;
}

// The colour of one character of pixel art.
std::uint8_t FromArt(char ch)
{
    switch (ch)
    {
    case 'K': return kBlack;
    case 'R': return kDarkRed;
    case 'G': return kGreen;
    case 'Y': return kYellow;
    case 'M': return kMagenta;
    case 'W': return kWhite;
    default: return kClear;
    }
}

// The main icon's large form: the flower face on its own, with a transparent surround.
Image MainIcon32()
{
    Canvas cv(0, 0, 32, 32, kClear);
    std::vector<Layer> v;
    const int fx = 32, fy = 32;
    AddPetals(v, fx, fy, 25, 7, 7);
    v.push_back({Ellipse(fx, fy, 23, 22), kYellow, kBlack});
    cv.Paint(v);
    // The face, pixel by pixel over the yellow disc ('.' leaves the disc).
    static const char* const kFace[14] = {
        "..KK......KK..", ".KWKK....KWKK.", ".KKKK....KKKK.", ".KKKK....KKKK.", "..KK......KK..",
        "..............", "K............K", "KKKKKKKKKKKKKK", "KWWWWWWWWWWWWK", ".KRRRRRRRRRRK.",
        ".KRRRMMMMRRRK.", "..KRMMMMMMRK..", "...KKMMMMKK...", ".....KKKK.....",
    };
    for (int r = 0; r < 14; ++r)
        for (int c = 0; c < 14; ++c)
            if (kFace[r][c] != '.')
                cv.Set(9 + c, 9 + r, FromArt(kFace[r][c]));
    for (int s : {0, 1})
        for (int r = 15; r <= 16; ++r)
            cv.Set(s ? 24 : 7, r, kMagenta);
    return cv.img;
}

// The main icon's small form, drawn pixel by pixel for 16 x 16.
Image MainIcon16()
{
    static const char* const kArt[16] = {
        ".....KK..KK.....", "....KMMKKMMK....", "...KMMMKKMMMK...", "..KKMMKKKKMMKK..",
        ".KMMKKYYYYKKMMK.", "KMMMKYKYYKYKMMMK", "KMMKYYKYYKYYKMMK", ".KKKMYYYYYYMKKK.",
        ".KKKYKKKKKKYKKK.", "KMMKYKWWWWKYKMMK", "KMMMKYKMMKYKMMMK", ".KMMKKYKKYKKMMK.",
        "..KKMMKKKKMMKK..", "...KMMMKKMMMK...", "....KMMKKMMK....", ".....KK..KK.....",
    };
    Image img(16, 16, kClear);
    for (int r = 0; r < 16; ++r)
        for (int c = 0; c < 16; ++c)
            img.At(r, c) = FromArt(kArt[r][c]);
    return img;
}

// Little-endian fields of the icon format.
void Put16(std::string& s, unsigned v)
{
    s += static_cast<char>(v & 0xFF);
    s += static_cast<char>((v >> 8) & 0xFF);
}

void Put32(std::string& s, std::uint32_t v)
{
    Put16(s, v & 0xFFFF);
    Put16(s, v >> 16);
}

// One image as stored in an icon file: BITMAPINFOHEADER, palette, XOR and AND bitmaps bottom-up.
std::string IconImage(const Image& img)
{
    const int xorRow = (img.w / 2 + 3) / 4 * 4;
    const int andRow = (img.w / 8 + 3) / 4 * 4;
    std::string s;
    Put32(s, 40);
    Put32(s, img.w);
    Put32(s, img.h * 2);
    Put16(s, 1);
    Put16(s, 4);
    Put32(s, 0);
    Put32(s, (xorRow + andRow) * img.h);
    for (int i = 0; i < 4; ++i)
        Put32(s, 0);
    for (const auto& rgb : kVga)
    {
        s += static_cast<char>(rgb[2]);
        s += static_cast<char>(rgb[1]);
        s += static_cast<char>(rgb[0]);
        s += '\0';
    }
    for (int r = img.h - 1; r >= 0; --r)
    {
        std::string row(xorRow, '\0');
        for (int c = 0; c < img.w; ++c)
        {
            const std::uint8_t v = img.At(r, c) == kClear ? 0 : img.At(r, c);
            row[c / 2] = static_cast<char>(row[c / 2] | (c % 2 ? v : v << 4));
        }
        s += row;
    }
    for (int r = img.h - 1; r >= 0; --r)
    {
        std::string row(andRow, '\0');
        for (int c = 0; c < img.w; ++c)
            if (img.At(r, c) == kClear)
                row[c / 8] = static_cast<char>(row[c / 8] | (0x80 >> (c % 8)));
        s += row;
    }
    return s;
}

// An icon file: the directory with one entry per image, then the images.
std::string IconFile(const std::vector<Image>& images)
{
    std::string s;
    Put16(s, 0);
    Put16(s, 1);
    Put16(s, static_cast<unsigned>(images.size()));
    std::vector<std::string> data;
    for (const Image& img : images)
        data.push_back(IconImage(img));
    std::uint32_t offset = 6 + 16 * static_cast<std::uint32_t>(images.size());
    for (std::size_t i = 0; i < images.size(); ++i)
    {
        s += static_cast<char>(images[i].w);
        s += static_cast<char>(images[i].h);
        s += static_cast<char>(16);
        s += '\0';
        Put16(s, 1);
        Put16(s, 4);
        Put32(s, static_cast<std::uint32_t>(data[i].size()));
        Put32(s, offset);
        offset += static_cast<std::uint32_t>(data[i].size());
    }
    for (const std::string& d : data)
        s += d;
    return s;
}

// Writes bytes to path; says so on stderr when it cannot.
bool WriteFile(const std::string& path, const std::string& bytes)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
    {
        std::fprintf(stderr, "mkicons: cannot write %s\n", path.c_str());
        return false;
    }
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}

// An RGB picture for the preview, white at first.
struct Rgb
{
    int w, h;
    std::vector<std::uint8_t> px;
    Rgb(int width, int height) : w(width), h(height), px(width * height * 3, 0xFF) {}
    void Fill(int x, int y, int size, const std::array<std::uint8_t, 3>& rgb)
    {
        for (int j = 0; j < size; ++j)
            for (int i = 0; i < size; ++i)
            {
                const int o = ((y + j) * w + x + i) * 3;
                px[o] = rgb[0];
                px[o + 1] = rgb[1];
                px[o + 2] = rgb[2];
            }
    }
};

// Draws an image with its top-left corner at pixel (x, y), each image pixel scale x scale;
// transparent pixels leave the background or, with checker, show a grey checkerboard.
void Blit(Rgb& out, const Image& img, int x, int y, int scale, bool checker)
{
    for (int r = 0; r < img.h; ++r)
        for (int c = 0; c < img.w; ++c)
        {
            const std::uint8_t v = img.At(r, c);
            const int px = x + c * scale, py = y + r * scale;
            if (v != kClear)
            {
                out.Fill(px, py, scale, kVga[v]);
            }
            else if (checker)
            {
                const std::uint8_t g = (r + c) % 2 ? 0xC8 : 0xE8;
                out.Fill(px, py, scale, {g, g, g});
            }
        }
}

// The solved board (home forms at the layout, over white) with its top-left corner at (x, y).
void BlitBoard(Rgb& out, const std::array<Image, kTileImages>& tiles, int x, int y, int scale)
{
    for (int cell = 0; cell < kCellCount; ++cell)
    {
        const Image& t = tiles[cell + g_nCellImageOffset[cell]];
        Blit(out, t, x + (48 + g_nCellX[cell]) * scale, y + (48 + g_nCellY[cell]) * scale, scale, false);
    }
}

// A binary PPM (P6) file of the picture.
std::string Ppm(const Rgb& img)
{
    std::string s = "P6\n" + std::to_string(img.w) + " " + std::to_string(img.h) + "\n255\n";
    s.append(img.px.begin(), img.px.end());
    return s;
}

void PutBig32(std::string& s, std::uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        s += static_cast<char>((v >> shift) & 0xFF);
}

std::uint32_t Crc32(const std::string& data)
{
    std::uint32_t crc = 0xFFFFFFFFu;
    for (const char ch : data)
    {
        crc ^= static_cast<std::uint8_t>(ch);
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return crc ^ 0xFFFFFFFFu;
}

void PutChunk(std::string& s, const char* type, const std::string& data)
{
    PutBig32(s, static_cast<std::uint32_t>(data.size()));
    const std::string body = type + data;
    s += body;
    PutBig32(s, Crc32(body));
}

// A PNG file of the picture: 8-bit RGB, the pixel rows in uncompressed deflate blocks.
std::string Png(const Rgb& img)
{
    std::string raw;
    for (int y = 0; y < img.h; ++y)
    {
        raw += '\0';
        raw.append(img.px.begin() + y * img.w * 3, img.px.begin() + (y + 1) * img.w * 3);
    }
    std::string z = "\x78\x01";
    for (std::size_t at = 0; at < raw.size(); at += 65535)
    {
        const std::size_t n = std::min<std::size_t>(65535, raw.size() - at);
        z += static_cast<char>(at + n == raw.size() ? 1 : 0);
        Put16(z, static_cast<unsigned>(n));
        Put16(z, static_cast<unsigned>(~n & 0xFFFF));
        z.append(raw, at, n);
    }
    std::uint32_t a = 1, b = 0;
    for (const char ch : raw)
    {
        a = (a + static_cast<std::uint8_t>(ch)) % 65521;
        b = (b + a) % 65521;
    }
    PutBig32(z, b << 16 | a);
    std::string header;
    PutBig32(header, static_cast<std::uint32_t>(img.w));
    PutBig32(header, static_cast<std::uint32_t>(img.h));
    header += std::string("\x08\x02\x00\x00\x00", 5);
    std::string s = "\x89PNG\r\n\x1a\n";
    PutChunk(s, "IHDR", header);
    PutChunk(s, "IDAT", z);
    PutChunk(s, "IEND", "");
    return s;
}

// Preview: the solved board at 4x and 1x, the main icon's two forms, then all 26 tile images at 4x.
bool WritePreview(const std::string& path, const std::array<Image, kTileImages>& tiles, const Image& big,
                  const Image& small)
{
    constexpr int kScale = 4;
    constexpr int kPerRow = 7;
    constexpr int kStep = (kImageSize + 4) * kScale;
    constexpr int kTop = 104 * kScale;
    Rgb out(kPerRow * kStep + 4 * kScale, kTop + 4 * kStep + 4 * kScale);
    BlitBoard(out, tiles, 4 * kScale, 4 * kScale, kScale);
    BlitBoard(out, tiles, 108 * kScale, 4 * kScale, 1);
    Blit(out, big, 108 * kScale, 30 * kScale, kScale, true);
    Blit(out, small, 144 * kScale, 30 * kScale, kScale, true);
    Blit(out, big, 166 * kScale, 30 * kScale, 1, false);
    Blit(out, small, 166 * kScale, 40 * kScale, 1, false);
    Blit(out, big, 108 * kScale, 66 * kScale, 2, false);
    Blit(out, small, 128 * kScale, 66 * kScale, 2, false);
    for (int i = 0; i < kTileImages; ++i)
    {
        const int row = (i / kCellCount) * 2 + (i % kCellCount) / kPerRow;
        const int col = (i % kCellCount) % kPerRow;
        Blit(out, tiles[i], 4 * kScale + col * kStep, kTop + row * kStep, kScale, true);
    }
    const bool png = path.size() >= 4 && path.compare(path.size() - 4, 4, ".png") == 0;
    return WriteFile(path, png ? Png(out) : Ppm(out));
}

std::string TwoDigits(int n)
{
    return std::string(1, static_cast<char>('0' + n / 10)) + static_cast<char>('0' + n % 10);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2 || argc > 3)
    {
        std::fprintf(stderr, "usage: mkicons OUTDIR [PREVIEW.ppm|PREVIEW.png]\n");
        return 2;
    }
    const std::string dir = argv[1];
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);

    Canvas pic(-64, -64, 128, 128, kWhite);
    pic.Paint(FlowerLayers());
    PunchGlints(pic);

    std::array<Image, kTileImages> tiles;
    for (int cell = 0; cell < kCellCount; ++cell)
    {
        const bool down = CellPointsDown(cell);
        Image home = HomeForm(pic, cell);
        Outline(home, down);
        Image other = OtherForm(home, down, pic, cell, cell == 0);
        tiles[TileImageIndex(cell, down)] = home;
        tiles[TileImageIndex(cell, !down)] = other;
    }

    bool ok = true;
    for (int i = 0; i < kTileImages; ++i)
    {
        const std::string name = "tile" + TwoDigits(i % kCellCount) + (i < kCellCount ? "_up" : "_down") + ".ico";
        ok = WriteFile(dir + "/" + name, IconFile({tiles[i]})) && ok;
    }
    const Image big = MainIcon32();
    const Image small = MainIcon16();
    ok = WriteFile(dir + "/velmor.ico", IconFile({big, small})) && ok;
    ok = WriteFile(dir + "/about.ico", IconFile({big})) && ok;
    if (argc == 3)
        ok = WritePreview(argv[2], tiles, big, small) && ok;
    return ok ? 0 : 1;
}
