// What Windows reads from the built velmor.exe without running it: the version resource
// that the file's Properties show, and the manifest that decides how the program starts.
#include <gtest/gtest.h>

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <algorithm>
#include <cctype>
#include <cwctype>
#include <cstdio>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "../res/resource.h"
#include "dialog_template.h"
#include "narrow.h"

#if !defined(VELMOR_EXE_PATH) || !defined(VELMOR_EXE32_PATH)
#error "VELMOR_EXE_PATH and VELMOR_EXE32_PATH must name the built 64-bit and 32-bit velmor.exe"
#endif

namespace {

// Both builds are read: resources are data, so a 64-bit test reads the 32-bit file too.
struct Target
{
    // Label used for the parameterised test names and printouts; kept to a few plain characters
    // because gtest builds test names from it.
    const char* name;
    // Full path of the built executable for this target, passed unchanged to the wide-character
    // Windows calls.
    const wchar_t* exe;
};
// Each parameterised suite below runs once for each of these two entries.
const Target kTargets[] = {{"win64", VELMOR_EXE_PATH}, {"win32", VELMOR_EXE32_PATH}};
// Gives each instance the suffix "win64" or "win32" in place of gtest's default index.
std::string TargetName(const ::testing::TestParamInfo<Target>& info) { return info.param.name; }
// Lets gtest print a failing parameter by its name rather than as raw bytes.
void PrintTo(const Target& t, std::ostream* os) { *os << t.name; }

// The exe's resources, loaded as data: nothing of the program runs.
class ExeResources
{
public:
    // LOAD_LIBRARY_AS_DATAFILE maps the file for resource lookup without running its entry point.
    // m_h stays null on failure; callers check Handle(), and Bytes treats null as "no resource".
    explicit ExeResources(const wchar_t* exe) : m_h(LoadLibraryExW(exe, nullptr, LOAD_LIBRARY_AS_DATAFILE)) {}
    ~ExeResources()
    {
        if (m_h)
            FreeLibrary(m_h);
    }
    // Copying is deleted so that two objects never call FreeLibrary on the same module.
    ExeResources(const ExeResources&) = delete;
    ExeResources& operator=(const ExeResources&) = delete;
    HMODULE Handle() const { return m_h; }

    // The bytes of one resource, or nullopt when the exe has none of that type and ID.
    std::optional<std::string> Bytes(LPCWSTR type, UINT nID) const
    {
        // Each step runs only if the one before succeeded, so a missing module, type, ID or load
        // gives nullopt rather than a crash.
        HRSRC hRes = m_h ? FindResourceW(m_h, MAKEINTRESOURCEW(nID), type) : nullptr;
        HGLOBAL hData = hRes ? LoadResource(m_h, hRes) : nullptr;
        const void* p = hData ? LockResource(hData) : nullptr;
        if (!p)
            return std::nullopt;
        // The bytes are copied into the string, so the result stays valid after the module is
        // freed.
        return std::string(static_cast<const char*>(p), SizeofResource(m_h, hRes));
    }

private:
    // The module loaded as data, or null when loading failed.
    HMODULE m_h;
};

// ---------------------------------------------------------------------------
// Version resource

class Version : public ::testing::TestWithParam<Target>
{
protected:
    // An ASSERT failing in SetUp ends the test before its body runs, so no body ever reads an
    // empty m_data.
    void SetUp() override
    {
        const wchar_t* exe = GetParam().exe;
        // The file's existence is checked first, so a target that was not built is reported as
        // such rather than as a version-API error.
        ASSERT_NE(GetFileAttributesW(exe), INVALID_FILE_ATTRIBUTES) << "no " << Narrow(exe) << ": build both targets";
        DWORD dwHandle = 0;
        // A size of 0 means the file has no version resource; dwHandle is only an output that the
        // next call ignores.
        DWORD size = GetFileVersionInfoSizeW(exe, &dwHandle);
        ASSERT_GT(size, 0u) << Narrow(exe) << " has no version resource, error " << GetLastError();
        m_data.resize(size);
        ASSERT_TRUE(GetFileVersionInfoW(exe, 0, size, m_data.data())) << "error " << GetLastError();
    }

    // A value of the resource by its sub-block path, with its length as VerQueryValue gives it.
    const void* Query(const std::wstring& block, UINT* pLen = nullptr)
    {
        void* p = nullptr;
        UINT len = 0;
        // This returns null for a missing block; *pLen is written only on success.
        if (!VerQueryValueW(m_data.data(), block.c_str(), &p, &len))
            return nullptr;
        if (pLen)
            *pLen = len;
        return p;
    }

    // The whole version block. Every pointer Query returns points into it and stays valid only
    // while the fixture lives.
    std::vector<BYTE> m_data;
};

TEST_P(Version, FixedPartIsVersionTwoOfAnApplication)
{
    UINT len = 0;
    // The root sub-block "\\" yields the fixed-size binary part.
    auto* pInfo = static_cast<const VS_FIXEDFILEINFO*>(Query(L"\\", &len));
    ASSERT_NE(pInfo, nullptr) << "no fixed file information";
    // The length is checked before any field is read, so a short block cannot be read past its
    // end.
    ASSERT_GE(len, sizeof(VS_FIXEDFILEINFO));
    EXPECT_EQ(pInfo->dwSignature, 0xFEEF04BDu);
    EXPECT_EQ(pInfo->dwFileVersionMS, MAKELONG(0, 2)) << std::hex << pInfo->dwFileVersionMS;
    EXPECT_EQ(pInfo->dwFileVersionLS, 0u) << std::hex << pInfo->dwFileVersionLS;
    EXPECT_EQ(pInfo->dwProductVersionMS, MAKELONG(0, 2)) << std::hex << pInfo->dwProductVersionMS;
    EXPECT_EQ(pInfo->dwProductVersionLS, 0u) << std::hex << pInfo->dwProductVersionLS;
    // Only the flags the mask marks as valid are counted.
    EXPECT_EQ(pInfo->dwFileFlags & pInfo->dwFileFlagsMask, 0u) << "no debug, pre-release or patched flag";
    EXPECT_EQ(pInfo->dwFileType, static_cast<DWORD>(VFT_APP));
    EXPECT_EQ(pInfo->dwFileOS, static_cast<DWORD>(VOS_NT_WINDOWS32));
}

// The one translation is US English in Unicode, and the strings lie under its own block.
TEST_P(Version, StringsUnderTheUsEnglishUnicodeTranslation)
{
    UINT len = 0;
    auto* pLang = static_cast<const WORD*>(Query(L"\\VarFileInfo\\Translation", &len));
    ASSERT_NE(pLang, nullptr) << "no translation entry";
    // Translation is an array of language/code-page WORD pairs, so 4 bytes means exactly one pair.
    ASSERT_EQ(len, 2 * sizeof(WORD)) << "expected exactly one translation";
    EXPECT_EQ(pLang[0], 0x0409) << "language";
    EXPECT_EQ(pLang[1], 1200) << "code page";

    wchar_t block[32];
    // With 0x0409 and 1200 (0x04B0) this builds "\StringFileInfo\040904B0\". The trailing
    // backslash lets a value name be appended directly.
    std::swprintf(block, 32, L"\\StringFileInfo\\%04X%04X\\", pLang[0], pLang[1]);
    struct Case
    {
        const wchar_t* name;
        const wchar_t* value;
    };
    const Case cases[] = {
        {L"CompanyName", L"Velmor Works"},
        {L"FileDescription", L"Velmor Game"},
        {L"FileVersion", L"2.0"},
        {L"InternalName", L"Velmor"},
        {L"LegalCopyright", L"Copyright (C) 2026 Velmor Works"},
        {L"OriginalFilename", L"velmor.exe"},
        {L"ProductName", L"Velmor"},
        {L"ProductVersion", L"2.0"},
    };
    for (const Case& k : cases)
    {
        // The ASSERT below stops the test at the first missing name, since a null pointer cannot
        // be compared.
        auto* p = static_cast<const wchar_t*>(Query(block + std::wstring(k.name)));
        ASSERT_NE(p, nullptr) << Narrow(k.name) << " is missing under " << Narrow(block);
        EXPECT_EQ(std::wstring(p), k.value) << Narrow(k.name);
    }
}

// The static texts of a dialog template, in the order of its controls.
std::vector<std::wstring> DialogTexts(const std::string& bytes)
{
    std::vector<std::wstring> texts;
    dlgt::Dialog dialog;
    // If the template cannot be read, the list comes back empty and the caller's size check
    // reports it.
    if (!dlgt::Read(bytes.data(), bytes.size(), dialog))
        return texts;
    for (const dlgt::Control& c : dialog.controls)
        if (dlgt::IsStatic(c) && !c.text.empty() && c.text[0] != L'#')
            texts.push_back(c.text);
    return texts;
}

// What the Properties show is what the About box says.
TEST_P(Version, TextsAgreeWithTheAboutBox)
{
    ExeResources exe(GetParam().exe);
    ASSERT_NE(exe.Handle(), nullptr) << "cannot load " << Narrow(GetParam().exe) << " as data, error "
                                     << GetLastError();
    // The dialog is looked up by the ID from the shared resource header, the same one the program
    // uses.
    auto about = exe.Bytes(RT_DIALOG, IDD_ABOUTBOX);
    ASSERT_TRUE(about) << "no About box template";
    std::vector<std::wstring> texts = DialogTexts(*about);
    ASSERT_EQ(texts.size(), 2u) << "the About box's static texts";
    auto text = [&](const wchar_t* name) {
        // The block is fixed here; StringsUnderTheUsEnglishUnicodeTranslation checks that it is
        // the only translation. A missing value yields "(missing)", so the comparison fails with a
        // readable message.
        auto* p = static_cast<const wchar_t*>(Query(std::wstring(L"\\StringFileInfo\\040904B0\\") + name));
        return p ? std::wstring(p) : std::wstring(L"(missing)");
    };
    // With the strings checked above, the first text must read "Velmor Game Version 2.0".
    EXPECT_EQ(Narrow(texts[0]), Narrow(text(L"FileDescription") + L" Version " + text(L"ProductVersion")));
    EXPECT_EQ(Narrow(texts[1].substr(0, texts[1].find(L'\n'))), Narrow(text(L"LegalCopyright")));
}

// Every resource of the exe, with each language it comes in.
struct ResourceList
{
    // Every (type, name, language) triple counts once.
    int count = 0;
    std::vector<std::string> others;  // those in a language other than US English
};

std::string ResourceName(LPCWSTR p)
{
    // Integer IDs print as their number; named ones are converted from wide text.
    return IS_INTRESOURCE(p) ? std::to_string(reinterpret_cast<ULONG_PTR>(p)) : Narrow(p);
}

// Called once per language of each resource; param carries the ResourceList that every level of
// the walk passes down.
BOOL CALLBACK OnLanguage(HMODULE, LPCWSTR type, LPCWSTR name, WORD lang, LONG_PTR param)
{
    auto* list = reinterpret_cast<ResourceList*>(param);
    ++list->count;
    // MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US) is 0x0409, the same language the version
    // translation names.
    if (lang != MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US))
        list->others.push_back("type " + ResourceName(type) + " id " + ResourceName(name) + " language " +
                               std::to_string(lang));
    // TRUE keeps the enumeration going, so every resource is visited even after a mismatch.
    return TRUE;
}

BOOL CALLBACK OnName(HMODULE h, LPCWSTR type, LPWSTR name, LONG_PTR param)
{
    // The enumeration's result is ignored, and OnName returns TRUE so the walk continues with the
    // next name.
    EnumResourceLanguagesW(h, type, name, OnLanguage, param);
    return TRUE;
}

// The top of a three-level walk: types, then names, then languages, all writing into the same
// list.
BOOL CALLBACK OnType(HMODULE h, LPWSTR type, LONG_PTR param)
{
    EnumResourceNamesW(h, type, OnName, param);
    return TRUE;
}

// Runs every Version test once per target.
INSTANTIATE_TEST_SUITE_P(BothTargets, Version, ::testing::ValuesIn(kTargets), TargetName);

// The scripts state their language, so no resource comes out in the build machine's.
class ResourceLanguage : public ::testing::TestWithParam<Target>
{};

TEST_P(ResourceLanguage, EveryResourceIsUsEnglish)
{
    ExeResources exe(GetParam().exe);
    ASSERT_NE(exe.Handle(), nullptr) << "cannot load " << Narrow(GetParam().exe) << " as data, error "
                                     << GetLastError();
    ResourceList list;
    // The walk's result is asserted, so a failed enumeration is not mistaken for an empty resource
    // list.
    ASSERT_TRUE(EnumResourceTypesW(exe.Handle(), OnType, reinterpret_cast<LONG_PTR>(&list)));
    // 28 icons and their groups, menu, accelerators, dialog, strings, version and manifest.
    EXPECT_GT(list.count, 60) << "too few resources found";
    // Each resource in another language becomes a failure of its own, naming its type, ID and
    // language.
    for (const std::string& other : list.others)
        ADD_FAILURE() << other;
}

INSTANTIATE_TEST_SUITE_P(BothTargets, ResourceLanguage, ::testing::ValuesIn(kTargets), TargetName);

// ---------------------------------------------------------------------------
// A small XML reader: enough to tell a well-formed document and walk its elements.

struct XmlElement
{
    // The name as written, prefix included; end tags must match it exactly.
    std::string name;
    std::map<std::string, std::string> attributes;
    std::vector<XmlElement> children;
    // The pieces of text between children are concatenated here, with comments dropped.
    std::string text;  // the character data directly inside, entities left as written

    // The part of the name after a namespace prefix.
    std::string LocalName() const { return name.substr(name.find(':') + 1); }
    // Matches on the local name only, so "p:b" is found as "b". Returns the first match, or null
    // when there is none.
    const XmlElement* Child(const std::string& localName) const
    {
        for (const XmlElement& c : children)
            if (c.LocalName() == localName)
                return &c;
        return nullptr;
    }
    std::string Attribute(const std::string& key) const
    {
        auto it = attributes.find(key);
        // "(none)" stands in for an absent attribute, so a comparison fails with a visible value.
        return it == attributes.end() ? "(none)" : it->second;
    }
};

// Holds the whole text and a byte cursor. Each parse step advances m_i or fails through Fail,
// which keeps only the first error.
class XmlReader
{
public:
    // The root element of a well-formed document; nullopt with the reason in error otherwise.
    std::optional<XmlElement> Read(const std::string& text)
    {
        // All state is reset, so one reader can read several documents.
        m_s = text;
        m_i = 0;
        m_error.clear();
        // A UTF-8 byte order mark is skipped before anything else.
        if (m_s.compare(0, 3, "\xEF\xBB\xBF") == 0)
            m_i = 3;
        // The declaration's contents are not checked; only its closing "?>" must exist.
        if (m_s.compare(m_i, 5, "<?xml") == 0 && !SkipPast("?>"))
            return Fail("an unclosed XML declaration");
        if (!SkipMisc())
            return std::nullopt;
        // For input such as "text<a/>", no '<' follows the skipped space and comments, so the read
        // fails here.
        if (At() != '<')
            return Fail("no root element");
        XmlElement root;
        if (!Element(root) || !SkipMisc())
            return std::nullopt;
        // Anything but space and comments after the root fails, e.g. the second element of
        // "<a/><b/>".
        if (m_i != m_s.size())
            return Fail("content after the root element");
        return root;
    }
    const std::string& error() const { return m_error; }

private:
    // Returns '\0' past the end, so callers can look ahead without bounds checks.
    char At(std::size_t ahead = 0) const { return m_i + ahead < m_s.size() ? m_s[m_i + ahead] : '\0'; }
    bool Starts(const char* s) const { return m_s.compare(m_i, std::char_traits<char>::length(s), s) == 0; }
    // Returns nullopt so Read can return it directly; bool steps use it as "Fail(...), false".
    // Only the first, innermost error is kept, because outer callers fail too as the failure
    // unwinds.
    std::nullopt_t Fail(const std::string& why)
    {
        if (m_error.empty())
            m_error = why + " at byte " + std::to_string(m_i);
        return std::nullopt;
    }
    // The cursor moves past the terminator only when one is found; otherwise it stays put.
    bool SkipPast(const char* end)
    {
        std::size_t at = m_s.find(end, m_i);
        if (at == std::string::npos)
            return false;
        // The cursor lands just past the terminator.
        m_i = at + std::char_traits<char>::length(end);
        return true;
    }
    void SkipSpace()
    {
        while (At() == ' ' || At() == '\t' || At() == '\r' || At() == '\n')
            ++m_i;
    }
    // The search starts after "<!--", and the first "--" found must open "-->". So "<!-- a -- b
    // -->" fails, while "<!---->" passes with its "--" at offset 4.
    bool Comment()
    {
        std::size_t at = m_s.find("--", m_i + 4);
        if (at == std::string::npos || m_s.compare(at, 3, "-->") != 0)
            return Fail("a comment that is unclosed or holds \"--\""), false;
        m_i = at + 3;
        return true;
    }
    // White space and comments between the parts of the document.
    bool SkipMisc()
    {
        // Alternates space and comments until neither follows.
        for (;;)
        {
            SkipSpace();
            if (!Starts("<!--"))
                return true;
            if (!Comment())
                return false;
        }
    }
    // A digit cannot start a name, which is why "<1a/>" fails.
    static bool NameStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_' || c == ':'; }
    static bool NameChar(char c)
    {
        return NameStart(c) || std::isdigit(static_cast<unsigned char>(c)) || c == '-' || c == '.';
    }
    // Fails without moving the cursor when no name starts here.
    bool Name(std::string& out)
    {
        if (!NameStart(At()))
            return Fail("a missing or bad name"), false;
        std::size_t start = m_i;
        while (NameChar(At()))
            ++m_i;
        out = m_s.substr(start, m_i - start);
        return true;
    }
    // Character data up to the next '<' or the closing quote; every '&' must begin a reference.
    bool Text(char stop, std::string* out)
    {
        // The element's content is read with stop '\0', so only '<' or the end of text ends it. A
        // reference must start with a known prefix and end at the next ';'. It is copied
        // undecoded; "&#" takes any text up to ';', and "&nbsp;" fails.
        while (m_i < m_s.size() && At() != '<' && At() != stop)
        {
            if (At() == '&')
            {
                static const char* const entities[] = {"&amp;", "&lt;", "&gt;", "&quot;", "&apos;", "&#"};
                bool known = false;
                for (const char* e : entities)
                    known = known || Starts(e);
                std::size_t semi = m_s.find(';', m_i);
                if (!known || semi == std::string::npos)
                    return Fail("an unknown entity"), false;
                if (out)
                    *out += m_s.substr(m_i, semi + 1 - m_i);
                m_i = semi + 1;
                continue;
            }
            if (out)
                *out += At();
            ++m_i;
        }
        return true;
    }
    bool Element(XmlElement& e)
    {
        // Precondition: the cursor is on '<'.
        ++m_i;  // '<'
        if (!Name(e.name))
            return false;
        for (;;)
        {
            // The position is noted to tell whether space preceded the attribute: in 'x="1"y="2"'
            // SkipSpace does not move, so the attribute is refused.
            std::size_t before = m_i;
            SkipSpace();
            if (Starts("/>"))
            {
                m_i += 2;
                return true;
            }
            if (At() == '>')
            {
                ++m_i;
                break;
            }
            if (m_i == before)
                return Fail("no space before an attribute"), false;
            std::string key, value;
            if (!Name(key))
                return false;
            SkipSpace();
            if (At() != '=')
                return Fail("an attribute without a value"), false;
            ++m_i;
            SkipSpace();
            // Either quote kind is accepted, and the value ends only at the same kind.
            char quote = At();
            if (quote != '"' && quote != '\'')
                return Fail("an unquoted attribute value"), false;
            ++m_i;
            if (!Text(quote, &value))
                return false;
            // Text stopped at '<' or at the end of text instead of the closing quote; both land
            // here.
            if (At() != quote)
                return Fail("'<' in an attribute value"), false;
            ++m_i;
            // emplace leaves the map unchanged for a repeated key and reports it, as in x="1"
            // x="2".
            if (!e.attributes.emplace(key, value).second)
                return Fail("attribute " + key + " twice"), false;
        }
        for (;;)
        {
            // Text between child elements is appended to e.text.
            if (!Text('\0', &e.text))
                return false;
            // The text ran out before an end tag, as in "<a>".
            if (m_i >= m_s.size())
                return Fail("element " + e.name + " is not closed"), false;
            if (Starts("<!--"))
            {
                if (!Comment())
                    return false;
            }
            else if (Starts("</"))
            {
                m_i += 2;
                std::string closing;
                if (!Name(closing))
                    return false;
                // The end tag's name must match exactly, so "<a><b></a></b>" fails at "</a>".
                if (closing != e.name)
                    return Fail("</" + closing + "> closes <" + e.name + ">"), false;
                SkipSpace();
                if (At() != '>')
                    return Fail("a bad end tag"), false;
                ++m_i;
                return true;
            }
            else if (Starts("<?") || Starts("<!"))
            {
                // CDATA sections, DOCTYPEs and processing instructions inside elements are all
                // refused.
                return Fail("markup this reader does not take"), false;
            }
            else
            {
                // Nested elements recurse, one call level per level of nesting.
                e.children.emplace_back();
                if (!Element(e.children.back()))
                    return false;
            }
        }
    }

    // The document being read; m_i indexes into it.
    std::string m_s;
    std::size_t m_i = 0;
    std::string m_error;
};

// The reader refuses what is not well-formed, or a manifest check through it would prove nothing.
TEST(XmlReader, TellsWellFormedFromBroken)
{
    struct Case
    {
        const char* text;
        bool wellFormed;
    };
    // Each broken case targets one check of the reader, e.g. "<a x=1/>" the unquoted value and
    // "<?xml version=\"1.0\"" the unclosed declaration.
    const Case cases[] = {
        {"<a/>", true},
        {"<?xml version=\"1.0\"?>\n<!-- note --><a x='1' y=\"2\">t &amp; u<b/><!-- c --></a>\n", true},
        {"\xEF\xBB\xBF<a></a>", true},
        {"", false},
        {"text<a/>", false},
        {"<a>", false},
        {"<a><b></a></b>", false},
        {"<a></b>", false},
        {"<a/><b/>", false},
        {"<a x=1/>", false},
        {"<a x=\"1\" x=\"2\"/>", false},
        {"<a x=\"1\"y=\"2\"/>", false},
        {"<a x=\"<\"/>", false},
        {"<a>&nbsp;</a>", false},
        {"<a><!-- a -- b --></a>", false},
        {"<?xml version=\"1.0\"", false},
        {"<1a/>", false},
    };
    for (const Case& k : cases)
    {
        XmlReader reader;
        // A fresh reader for each case; its error shows why a case was refused.
        EXPECT_EQ(reader.Read(k.text).has_value(), k.wellFormed) << "\"" << k.text << "\": " << reader.error();
    }
    XmlReader reader;
    // Checks that prefixes are ignored by LocalName and Child, and that attributes are reachable
    // by key.
    auto root = reader.Read("<p:a xmlns:p='u'><b k='v'/><c/></p:a>");
    ASSERT_TRUE(root) << reader.error();
    EXPECT_EQ(root->LocalName(), "a");
    ASSERT_NE(root->Child("b"), nullptr);
    EXPECT_EQ(root->Child("b")->Attribute("k"), "v");
    EXPECT_EQ(root->Child("d"), nullptr);
}

// ---------------------------------------------------------------------------
// Manifest

// Every element of the tree with this local name.
void FindAll(const XmlElement& e, const std::string& localName, std::vector<const XmlElement*>& out)
{
    // Preorder search including e itself. The pointers point into the tree and are valid while it
    // lives.
    if (e.LocalName() == localName)
        out.push_back(&e);
    for (const XmlElement& c : e.children)
        FindAll(c, localName, out);
}

class Manifest : public ::testing::TestWithParam<Target>
{
protected:
    // exe is built from the parameter when the fixture is constructed, before SetUp, so its handle
    // can be checked here.
    void SetUp() override
    {
        ASSERT_NE(exe.Handle(), nullptr) << "cannot load " << Narrow(GetParam().exe) << " as data, error "
                                         << GetLastError();
        auto bytes = exe.Bytes(RT_MANIFEST, 1);  // the one Windows reads when a process starts
        ASSERT_TRUE(bytes) << "no manifest (RT_MANIFEST 1) in velmor.exe";
        XmlReader reader;
        auto doc = reader.Read(*bytes);
        ASSERT_TRUE(doc) << "the manifest is not well-formed XML: " << reader.error();
        // The parsed tree is copied into the fixture, so At and FindAll can point into it for the
        // whole test.
        root = *doc;
    }

    // The element at a path of local names below the root, or null.
    const XmlElement* At(std::initializer_list<const char*> path) const
    {
        // Each step follows the first child of that name, so a later sibling with the same name is
        // never reached.
        const XmlElement* e = &root;
        for (const char* name : path)
            if (!(e = e->Child(name)))
                return nullptr;
        return e;
    }

    // Loaded once per test instance and freed with the fixture.
    ExeResources exe{GetParam().exe};
    XmlElement root;
};

TEST_P(Manifest, IsAnAssemblyOfVersionOneNamespace)
{
    EXPECT_EQ(root.LocalName(), "assembly");
    // The reader does not resolve namespaces: "xmlns" is checked as a plain attribute written on
    // this very element.
    EXPECT_EQ(root.Attribute("xmlns"), "urn:schemas-microsoft-com:asm.v1");
    EXPECT_EQ(root.Attribute("manifestVersion"), "1.0");
    const XmlElement* id = At({"assemblyIdentity"});
    ASSERT_NE(id, nullptr) << "no assemblyIdentity";
    EXPECT_EQ(id->Attribute("type"), "win32");
    EXPECT_EQ(id->Attribute("version"), "2.0.0.0");
}

// asInvoker: never elevated, and with a requested level Windows neither virtualises the
// program's files and registry nor guesses that it is an installer.
TEST_P(Manifest, RunsAtTheInvokersLevel)
{
    const XmlElement* trust = At({"trustInfo"});
    ASSERT_NE(trust, nullptr) << "no trustInfo";
    EXPECT_EQ(trust->Attribute("xmlns"), "urn:schemas-microsoft-com:asm.v3");
    const XmlElement* level = At({"trustInfo", "security", "requestedPrivileges", "requestedExecutionLevel"});
    ASSERT_NE(level, nullptr) << "no trustInfo/security/requestedPrivileges/requestedExecutionLevel";
    EXPECT_EQ(level->Attribute("level"), "asInvoker");
    EXPECT_EQ(level->Attribute("uiAccess"), "false");
    std::vector<const XmlElement*> levels;
    FindAll(root, "requestedExecutionLevel", levels);
    // FindAll searches the whole tree, so a second level anywhere else also fails.
    EXPECT_EQ(levels.size(), 1u) << "one execution level only";
}

TEST_P(Manifest, SupportsVistaToWindowsElevenOnly)
{
    const XmlElement* compat = At({"compatibility"});
    ASSERT_NE(compat, nullptr) << "no compatibility";
    EXPECT_EQ(compat->Attribute("xmlns"), "urn:schemas-microsoft-com:compatibility.v1");
    const XmlElement* app = At({"compatibility", "application"});
    ASSERT_NE(app, nullptr) << "no compatibility/application";
    std::map<std::string, std::string> expected = {
        {"{e2011457-1546-43c5-a5fe-008deee3d3f0}", "Vista"},     {"{35138b9a-5d96-4fbd-8e2d-a2440225f93a}", "7"},
        {"{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}", "8"},         {"{1f676c76-80e1-4239-95bb-83d0f6d0da78}", "8.1"},
        {"{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}", "10 and 11"},
    };
    std::set<std::string> seen;
    // Every child must be supportedOS; the ASSERT stops at the first that is not.
    for (const XmlElement& os : app->children)
    {
        ASSERT_EQ(os.LocalName(), "supportedOS");
        std::string id = os.Attribute("Id");
        // Lowercased so that the hex case of a GUID does not matter; the expected keys are
        // lowercase.
        std::transform(id.begin(), id.end(), id.begin(), [](char c) { return static_cast<char>(std::tolower(c)); });
        EXPECT_TRUE(expected.count(id)) << "an unknown system " << id;
        EXPECT_TRUE(seen.insert(id).second) << id << " twice";
    }
    // Together with the checks above, this demands exactly these five systems, each once.
    for (const auto& [id, name] : expected)
        EXPECT_TRUE(seen.count(id)) << "Windows " << name << " (" << id << ") is missing";
}

// The classic controls stay: no common-controls 6 dependency.
TEST_P(Manifest, AsksForNoDependency)
{
    for (const char* name : {"dependency", "dependentAssembly"})
    {
        std::vector<const XmlElement*> found;
        FindAll(root, name, found);
        EXPECT_TRUE(found.empty()) << "the manifest has " << name;
    }
}

// Per-monitor aware (version 2) where Windows has it, system-aware everywhere else; never
// per-monitor aware of the first kind, under which the caption and the menu bar keep their
// first scale while the frame takes a new size. Each setting in the namespace that the
// system reads it from, and each once.
TEST_P(Manifest, DeclaresPerMonitorV2OrSystemDpiAwareness)
{
    // The element directly under the root, not any nested element with that name.
    const XmlElement* app = At({"application"});
    ASSERT_NE(app, nullptr) << "no application element";
    EXPECT_EQ(app->Attribute("xmlns"), "urn:schemas-microsoft-com:asm.v3");
    struct Case
    {
        const char* name;
        const char* ns;
        const char* value;
    };
    const Case cases[] = {
        {"dpiAwareness", "http://schemas.microsoft.com/SMI/2016/WindowsSettings", "PerMonitorV2, System"},
        {"dpiAware", "http://schemas.microsoft.com/SMI/2005/WindowsSettings", "true"},
    };
    for (const Case& k : cases)
    {
        std::vector<const XmlElement*> found;
        FindAll(root, k.name, found);
        // Exactly one element of this name anywhere, and the ASSERT below requires it to be the
        // one at the expected path, compared by pointer.
        ASSERT_EQ(found.size(), 1u) << k.name;
        const XmlElement* e = At({"application", "windowsSettings", k.name});
        ASSERT_EQ(e, found[0]) << k.name << " lies outside application/windowsSettings";
        EXPECT_EQ(e->Attribute("xmlns"), k.ns) << k.name;
        // Compared as written, so surrounding space or line breaks would fail.
        EXPECT_EQ(e->text, k.value) << k.name;
        // No value of either list is the first kind of per-monitor awareness, in any spelling
        // Windows takes for it.
        std::string list = e->text + ",";
        // The appended ',' ends the last item too. "PerMonitorV2, System" splits into
        // "permonitorv2" and "system" once spaces are removed and letters lowercased.
        for (std::size_t start = 0, end; (end = list.find(',', start)) != std::string::npos; start = end + 1)
        {
            std::string v;
            for (char c : list.substr(start, end - start))
                if (c != ' ')
                    v += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            // Each item is checked, so a forbidden value fails even at the end of a list.
            EXPECT_TRUE(v != "permonitor" && v != "true/pm" && v != "permonitorv1")
                << k.name << " asks for per-monitor awareness of the first kind: " << e->text;
        }
    }
    std::vector<const XmlElement*> settings;
    FindAll(root, "windowsSettings", settings);
    // A second windowsSettings block anywhere would fail here, even if empty.
    EXPECT_EQ(settings.size(), 1u);
}

// Runs every Manifest test once per target.
INSTANTIATE_TEST_SUITE_P(BothTargets, Manifest, ::testing::ValuesIn(kTargets), TargetName);

}  // namespace
