// A reader of icon files for the tests: the directory and, for each image, its
// BITMAPINFOHEADER, palette, and XOR and AND bitmaps, as stored. Plain C++ on the file's
// bytes, so what it reports is what the file holds, not what the system makes of it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// One image of an icon file, as stored in it.
struct IconImage
{
    int entryWidth = 0, entryHeight = 0, entryColours = 0, entryPlanes = 0, entryBitCount = 0;
    std::uint32_t headerSize = 0, compression = 0;
    std::int32_t width = 0, height = 0;
    int planes = 0, bitCount = 0;
    std::vector<std::uint32_t> palette;
    int w = 0, h = 0;
    std::vector<int> colour;  // rows from the top
    std::vector<bool> clear;  // mask bit 1: transparent
    int At(int r, int c) const { return colour[r * w + c]; }
    bool Clear(int r, int c) const { return clear[r * w + c]; }
    bool Opaque(int r, int c) const { return r >= 0 && r < h && c >= 0 && c < w && !Clear(r, c); }
};

// A whole icon file.
struct IconFile
{
    std::string error;  // empty when the file was read and parsed
    int type = 0;
    std::vector<IconImage> images;
};

// Little-endian fields of a file's bytes; a read past the end gives 0 and clears Ok().
class IconBytes
{
public:
    explicit IconBytes(const std::vector<unsigned char>& bytes) : m_bytes(bytes) {}
    bool Ok() const { return m_ok; }
    unsigned U8(std::size_t at)
    {
        if (at >= m_bytes.size())
        {
            m_ok = false;
            return 0;
        }
        return m_bytes[at];
    }
    unsigned U16(std::size_t at) { return U8(at) | U8(at + 1) << 8; }
    std::uint32_t U32(std::size_t at) { return U16(at) | std::uint32_t{U16(at + 2)} << 16; }

private:
    const std::vector<unsigned char>& m_bytes;
    bool m_ok = true;
};

// Reads an icon file: directory, BITMAPINFOHEADER, palette, XOR and AND bitmaps (bottom-up).
inline IconFile ParseIconFile(const std::vector<unsigned char>& bytes)
{
    IconFile f;
    IconBytes rd(bytes);
    const unsigned reserved = rd.U16(0);
    f.type = static_cast<int>(rd.U16(2));
    const unsigned count = rd.U16(4);
    if (!rd.Ok() || reserved != 0)
    {
        f.error = "no icon directory";
        return f;
    }
    for (unsigned i = 0; i < count; ++i)
    {
        const std::size_t e = 6 + 16 * i;
        IconImage img;
        img.entryWidth = static_cast<int>(rd.U8(e));
        img.entryHeight = static_cast<int>(rd.U8(e + 1));
        img.entryColours = static_cast<int>(rd.U8(e + 2));
        img.entryPlanes = static_cast<int>(rd.U16(e + 4));
        img.entryBitCount = static_cast<int>(rd.U16(e + 6));
        const std::uint32_t size = rd.U32(e + 8);
        const std::size_t at = rd.U32(e + 12);
        if (!rd.Ok() || at + size > bytes.size())
        {
            f.error = "image " + std::to_string(i) + " lies outside the file";
            return f;
        }
        img.headerSize = rd.U32(at);
        img.width = static_cast<std::int32_t>(rd.U32(at + 4));
        img.height = static_cast<std::int32_t>(rd.U32(at + 8));
        img.planes = static_cast<int>(rd.U16(at + 12));
        img.bitCount = static_cast<int>(rd.U16(at + 14));
        img.compression = rd.U32(at + 16);
        const std::uint32_t used = rd.U32(at + 32);
        if (img.headerSize != 40 || img.bitCount != 4 || img.width <= 0 || img.width > 256 ||
            img.height != 2 * img.width || used > 16)
        {
            f.error = "image " + std::to_string(i) + " is not a 4 bpp BITMAPINFOHEADER icon image";
            return f;
        }
        img.w = img.width;
        img.h = img.height / 2;
        const std::size_t pal = at + img.headerSize;
        for (std::uint32_t k = 0; k < (used ? used : 16); ++k)
        {
            const std::size_t p = pal + 4 * k;
            img.palette.push_back(rd.U8(p + 2) << 16 | rd.U8(p + 1) << 8 | rd.U8(p));
        }
        const std::size_t xorAt = pal + 4 * img.palette.size();
        const std::size_t xorRow = (img.w * 4 + 31) / 32 * 4;
        const std::size_t andAt = xorAt + xorRow * img.h;
        const std::size_t andRow = (img.w + 31) / 32 * 4;
        if (andAt + andRow * img.h > at + size)
        {
            f.error = "image " + std::to_string(i) + " is shorter than its bitmaps";
            return f;
        }
        img.colour.resize(img.w * img.h);
        img.clear.resize(img.w * img.h);
        for (int r = 0; r < img.h; ++r)
        {
            const int stored = img.h - 1 - r;
            for (int c = 0; c < img.w; ++c)
            {
                const unsigned b = rd.U8(xorAt + stored * xorRow + c / 2);
                img.colour[r * img.w + c] = static_cast<int>(c % 2 ? b & 0x0F : b >> 4);
                img.clear[r * img.w + c] = (rd.U8(andAt + stored * andRow + c / 8) >> (7 - c % 8) & 1) != 0;
            }
        }
        f.images.push_back(img);
    }
    return f;
}

// Reads and parses the icon file at path; error says why when it cannot.
inline IconFile ReadIconFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
    {
        IconFile f;
        f.error = "cannot open " + path;
        return f;
    }
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return ParseIconFile(bytes);
}
