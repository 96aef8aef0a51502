// Strings and arrays of the framework, on the process heap, and the program's string
// resources.
//
//   CString         a wide string with value semantics
//   CArray<T>       a growable array
//   AfxLoadString   a string of the string table
//
// Both keep the member names of the standard library's string and vector, which they
// replace: those bring the C++ exception runtime into every program that uses them,
// which would more than double the size of a small game.
#ifndef VELMOR_AFXSTR_H
#define VELMOR_AFXSTR_H

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <cstddef>
#include <new>
#include <utility>

namespace afx {

// Heap memory that ends the program when it runs out: the game has nothing to give back.
void* Allocate(std::size_t nBytes);
void Free(void* p);

}  // namespace afx

class CString
{
public:
    static constexpr std::size_t npos = static_cast<std::size_t>(-1);

    CString() = default;
    // A null pointer gives an empty string, since the length is taken only when psz is set.
    CString(const wchar_t* psz) { Append(psz, psz ? Length(psz) : 0); }
    CString(const wchar_t* p, std::size_t n) { Append(p, n); }
    CString(std::size_t n, wchar_t ch) { resize(n, ch); }
    CString(const CString& s) { Append(s.c_str(), s.m_n); }
    // This object starts with a null buffer, so after the swap the source holds nothing and its
    // destructor has nothing of its own to free.
    CString(CString&& s) noexcept { Swap(s); }
    ~CString() { afx::Free(m_p); }

    // Copy-and-swap: the copy is made before anything changes, so assigning a string to itself
    // works, and the old buffer is freed when the copy's destructor runs.
    CString& operator=(const CString& s)
    {
        CString copy(s);
        Swap(copy);
        return *this;
    }
    // The source receives this string's old buffer and frees it when it is destroyed.
    CString& operator=(CString&& s) noexcept
    {
        Swap(s);
        return *this;
    }
    CString& operator=(const wchar_t* psz) { return *this = CString(psz); }

    std::size_t size() const { return m_n; }
    std::size_t length() const { return m_n; }
    bool empty() const { return m_n == 0; }
    void clear() { resize(0); }
    const wchar_t* c_str() const { return m_p ? m_p : L""; }
    // Reserve(m_n) allocates a buffer even for an empty string that has never held one, so the
    // caller always gets a writable pointer with a zero at index m_n.
    wchar_t* data()
    {
        Reserve(m_n);
        return m_p;
    }
    wchar_t operator[](std::size_t i) const { return m_p[i]; }
    wchar_t& operator[](std::size_t i) { return m_p[i]; }

    // Shrinking keeps the capacity. Reserve(n) guarantees room for index n, where the terminating
    // zero goes.
    void resize(std::size_t n, wchar_t ch = 0)
    {
        Reserve(n);
        for (std::size_t i = m_n; i < n; ++i)
            m_p[i] = ch;
        m_n = n;
        m_p[m_n] = 0;
    }
    // Both ends are clamped rather than rejected: for "abcdef", substr(4, 10) gives "ef" and
    // substr(9) gives "".
    CString substr(std::size_t pos, std::size_t n = npos) const
    {
        if (pos > m_n)
            pos = m_n;
        return CString(c_str() + pos, n > m_n - pos ? m_n - pos : n);
    }
    std::size_t find(wchar_t ch, std::size_t pos = 0) const
    {
        for (std::size_t i = pos; i < m_n; ++i)
            if (m_p[i] == ch)
                return i;
        return npos;
    }
    // An empty psz matches at pos itself whenever pos <= m_n, because i + 0 <= m_n holds on the
    // first step.
    std::size_t find(const wchar_t* psz, std::size_t pos = 0) const
    {
        std::size_t n = Length(psz);
        for (std::size_t i = pos; i + n <= m_n; ++i)
            if (Same(m_p + i, psz, n))
                return i;
        return npos;
    }
    // The scan runs from the last character backwards, so the highest matching index wins. For
    // "a\\b/c" with set L"\\/" it returns 3, the slash.
    std::size_t find_last_of(const wchar_t* pszSet) const
    {
        for (std::size_t i = m_n; i-- > 0;)
            for (const wchar_t* p = pszSet; *p; ++p)
                if (m_p[i] == *p)
                    return i;
        return npos;
    }
    // A new string is built from the prefix, s, and the rest after pos + n, then swapped in; n
    // reaching past the end simply drops the whole tail.
    CString& replace(std::size_t pos, std::size_t n, const CString& s)
    {
        CString out = substr(0, pos);
        out += s;
        out += substr(pos + n > m_n ? m_n : pos + n);
        Swap(out);
        return *this;
    }
    // At most n characters are written and no terminating zero; the count written is returned.
    std::size_t copy(wchar_t* dst, std::size_t n) const
    {
        std::size_t k = n < m_n ? n : m_n;
        for (std::size_t i = 0; i < k; ++i)
            dst[i] = m_p[i];
        return k;
    }

    CString& operator+=(const CString& s) { return Append(s.c_str(), s.m_n); }
    CString& operator+=(const wchar_t* psz) { return Append(psz, Length(psz)); }
    CString& operator+=(wchar_t ch) { return Append(&ch, 1); }
    // The left operand is taken by value, so an rvalue on the left is moved in and appended to
    // without a second copy.
    friend CString operator+(CString a, const CString& b) { return std::move(a += b); }
    friend CString operator+(CString a, const wchar_t* b) { return std::move(a += b); }
    friend CString operator+(const wchar_t* a, const CString& b) { return std::move(CString(a) += b); }

    friend bool operator==(const CString& a, const CString& b)
    {
        return a.m_n == b.m_n && Same(a.c_str(), b.c_str(), a.m_n);
    }
    friend bool operator==(const CString& a, const wchar_t* b) { return a == CString(b); }
    friend bool operator!=(const CString& a, const CString& b) { return !(a == b); }
    friend bool operator!=(const CString& a, const wchar_t* b) { return !(a == CString(b)); }

private:
    static std::size_t Length(const wchar_t* p)
    {
        std::size_t n = 0;
        while (p[n])
            ++n;
        return n;
    }
    static bool Same(const wchar_t* a, const wchar_t* b, std::size_t n)
    {
        for (std::size_t i = 0; i < n; ++i)
            if (a[i] != b[i])
                return false;
        return true;
    }
    void Swap(CString& s) noexcept
    {
        std::swap(m_p, s.m_p);
        std::swap(m_n, s.m_n);
        std::swap(m_cap, s.m_cap);
    }
    // Room for n characters and the terminating zero, keeping the contents.
    void Reserve(std::size_t n)
    {
        if (m_p && n < m_cap)
            return;
        std::size_t cap = m_cap ? m_cap : 16;
        while (cap <= n)
            cap *= 2;
        auto* p = static_cast<wchar_t*>(afx::Allocate(cap * sizeof(wchar_t)));
        for (std::size_t i = 0; i < m_n; ++i)
            p[i] = m_p[i];
        p[m_n] = 0;
        afx::Free(m_p);
        m_p = p;
        m_cap = cap;
    }
    CString& Append(const wchar_t* p, std::size_t n)
    {
        // When p points into this string's own buffer, Reserve could free that buffer before the
        // copy finishes, so the characters are first copied into a temporary string.
        if (m_p && p >= m_p && p < m_p + m_cap)
            return Append(CString(p, n).c_str(), n);  // a part of itself
        Reserve(m_n + n);
        for (std::size_t i = 0; i < n; ++i)
            m_p[m_n + i] = p[i];
        m_n += n;
        m_p[m_n] = 0;
        return *this;
    }

    // While m_p is set, m_p[m_n] is zero and m_n < m_cap. A null m_p stands for the empty string,
    // and c_str then returns L"".
    wchar_t* m_p = nullptr;
    std::size_t m_n = 0;
    std::size_t m_cap = 0;
};

// Storage is raw heap memory. Only the first m_n slots hold constructed objects, built by
// placement new and destroyed by explicit destructor calls; slots from m_n to m_cap are
// unconstructed.
template <class T> class CArray
{
public:
    CArray() = default;
    explicit CArray(std::size_t n) { resize(n); }
    CArray(const CArray& a)
    {
        for (const T& t : a)
            push_back(t);
    }
    CArray& operator=(const CArray& a)
    {
        if (this != &a)
        {
            clear();
            for (const T& t : a)
                push_back(t);
        }
        return *this;
    }
    ~CArray()
    {
        clear();
        afx::Free(m_p);
    }

    std::size_t size() const { return m_n; }
    bool empty() const { return m_n == 0; }
    T* data() { return m_p; }
    T& operator[](std::size_t i) { return m_p[i]; }
    const T& operator[](std::size_t i) const { return m_p[i]; }
    T& front() { return m_p[0]; }
    T& back() { return m_p[m_n - 1]; }
    // The const overload returns a copy of the first element, not a reference.
    T front() const { return m_p[0]; }
    T* begin() { return m_p; }
    T* end() { return m_p + m_n; }
    const T* begin() const { return m_p; }
    const T* end() const { return m_p + m_n; }

    void push_back(const T& t)
    {
        // Capacity starts at 4 and doubles, so 4, 8, 16 as elements are added.
        if (m_n == m_cap)
            Grow(m_cap ? m_cap * 2 : 4);
        new (m_p + m_n) T(t);
        ++m_n;
    }
    void resize(std::size_t n)
    {
        // Growth is to exactly n here, not doubled. Shrinking destroys elements from the back.
        if (n > m_cap)
            Grow(n);
        while (m_n < n)
            new (m_p + m_n++) T();
        while (m_n > n)
            m_p[--m_n].~T();
    }
    // Removes every element equal to t.
    void remove(const T& t)
    {
        std::size_t k = 0;
        for (std::size_t i = 0; i < m_n; ++i)
            if (!(m_p[i] == t))
                m_p[k++] = std::move(m_p[i]);
        resize(k);
    }
    // Each later element is move-assigned one place left, and resize then destroys the last slot,
    // which now holds a moved-from value.
    void erase_front()
    {
        for (std::size_t i = 0; i + 1 < m_n; ++i)
            m_p[i] = std::move(m_p[i + 1]);
        resize(m_n - 1);
    }
    void clear() { resize(0); }

private:
    // Each element is move-constructed into the new block and its old copy destroyed before the
    // old block is freed.
    void Grow(std::size_t cap)
    {
        T* p = static_cast<T*>(afx::Allocate(cap * sizeof(T)));
        for (std::size_t i = 0; i < m_n; ++i)
        {
            new (p + i) T(std::move(m_p[i]));
            m_p[i].~T();
        }
        afx::Free(m_p);
        m_p = p;
        m_cap = cap;
    }

    T* m_p = nullptr;
    std::size_t m_n = 0;
    std::size_t m_cap = 0;
};

// The string resource nID of the program, or empty; bFound tells a missing one apart.
CString AfxLoadString(UINT nID, bool* pbFound = nullptr);
// The string nID with "%1" replaced by str1.
CString AfxFormatString1(UINT nID, const CString& str1);

#endif
