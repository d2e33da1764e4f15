#pragma once

#include "base/text.h"

#include <QHash>
#include <QString>
#include <algorithm>
#include <array>
#include <memory>
#include <vector>

namespace bramblet {

// A fixed-size array addressed from 1 (or any other base), as the project's
// records are numbered in files and scripts.
template<typename T, int N, int Base = 1>
struct Array1
{
    std::array<T, N> d{};

    static constexpr int first = Base;
    static constexpr int last = Base + N - 1;
    static constexpr int size() { return N; }

    T &operator[](int i)
    {
        Q_ASSERT(i >= Base && i <= last);
        return d[size_t(i - Base)];
    }
    const T &operator[](int i) const
    {
        Q_ASSERT(i >= Base && i <= last);
        return d[size_t(i - Base)];
    }
    auto begin() { return d.begin(); }
    auto end() { return d.end(); }
    auto begin() const { return d.begin(); }
    auto end() const { return d.end(); }
    bool operator==(const Array1 &) const = default;
};

// A fixed-size array addressed from 1 of which most elements are never
// used (the frames of a state, the states of a definition). An element is
// allocated on its first non-const access and then stays where it is, so
// references to it hold until it is cleared or the array assigned; const
// access to an element never written reads a shared empty value, so
// reading costs nothing.
template<typename T, int N>
class SparseArray
{
public:
    using Plain = Array1<T, N>;
    static constexpr int size() { return N; }

    SparseArray() = default;
    SparseArray(const SparseArray &other) { *this = other; }
    SparseArray &operator=(const SparseArray &other)
    {
        if (this == &other)
            return *this;
        for (size_t i = 0; i < size_t(N); ++i)
            m_cells[i] = other.m_cells[i] ? std::make_unique<T>(*other.m_cells[i]) : nullptr;
        return *this;
    }
    SparseArray(SparseArray &&) noexcept = default;
    SparseArray &operator=(SparseArray &&) noexcept = default;

    // The whole array as a plain one, as the clipboard of an action keeps
    // it; empty elements take no memory here.
    SparseArray &operator=(const Plain &plain)
    {
        for (int i = 1; i <= N; ++i) {
            auto &cell = m_cells[size_t(i - 1)];
            cell = plain[i] == empty() ? nullptr : std::make_unique<T>(plain[i]);
        }
        return *this;
    }
    Plain plain() const
    {
        Plain r;
        for (int i = 1; i <= N; ++i)
            r[i] = (*this)[i];
        return r;
    }

    const T &operator[](int i) const
    {
        Q_ASSERT(i >= 1 && i <= N);
        const auto &cell = m_cells[size_t(i - 1)];
        return cell ? *cell : empty();
    }
    T &operator[](int i)
    {
        Q_ASSERT(i >= 1 && i <= N);
        auto &cell = m_cells[size_t(i - 1)];
        if (!cell)
            cell = std::make_unique<T>();
        return *cell;
    }

    // Whether element i was ever written (it may still be empty).
    bool allocated(int i) const { return bool(m_cells[size_t(i - 1)]); }
    void clear(int i) { m_cells[size_t(i - 1)].reset(); }
    void clear()
    {
        for (auto &cell : m_cells)
            cell.reset();
    }

    // Calls f(index, element) for each element ever written, in order; the
    // others hold the empty value and are left so.
    template<typename F>
    void forEachWritten(F f)
    {
        for (int i = 1; i <= N; ++i) {
            if (auto &cell = m_cells[size_t(i - 1)])
                f(i, *cell);
        }
    }

    bool operator==(const SparseArray &other) const
    {
        for (int i = 1; i <= N; ++i) {
            if (!((*this)[i] == other[i]))
                return false;
        }
        return true;
    }

    static const T &empty()
    {
        static const T value {};
        return value;
    }

private:
    std::array<std::unique_ptr<T>, size_t(N)> m_cells {};
};

// The animation frames of a definition: rows of states or actions, columns
// of frames, stored only where written.
template<typename T, int Cols, int Rows>
using SparseRows = SparseArray<SparseArray<T, Cols>, Rows>;

// The fixed-capacity arrays of the project. Slot numbers stay 1-based and a
// slot counts as used exactly when its key is not empty, but a record only
// exists while its slot is used: an empty project of 15000-slot arrays costs
// a few pointers, and a freshly filled slot never inherits what an earlier
// project left there.
//
// The key lives in the record (Key is the member that holds it) so the
// record reads like the file it comes from; it must only be changed through
// fill()/setKey() so the case-insensitive index stays right.
template<typename T, int Capacity, QString T::*Key, int Base = 1>
class SlotTable
{
public:
    static constexpr int first = Base;
    static constexpr int last = Base + Capacity - 1;
    static constexpr int capacity = Capacity;

    SlotTable() : m_slots(size_t(Capacity)) {}
    SlotTable(const SlotTable &other) : m_slots(size_t(Capacity)) { *this = other; }
    SlotTable &operator=(const SlotTable &other)
    {
        if (this == &other)
            return *this;
        clear();
        for (int i = first; i <= last; ++i) {
            if (const T *r = other.get(i))
                put(i, std::make_unique<T>(*r));
        }
        return *this;
    }
    // A moved-from table is left empty but usable.
    SlotTable(SlotTable &&other) : m_slots(size_t(Capacity)) { *this = std::move(other); }
    SlotTable &operator=(SlotTable &&other)
    {
        if (this == &other)
            return *this;
        m_slots.swap(other.m_slots);
        m_heads.swap(other.m_heads);
        m_next.swap(other.m_next);
        std::swap(m_count, other.m_count);
        other.clear();
        return *this;
    }

    static bool inRange(int slot) { return slot >= first && slot <= last; }

    bool isUsed(int slot) const { return get(slot) != nullptr; }

    // The record of a used slot, or nullptr for a free slot or a slot out of
    // range.
    T *get(int slot)
    {
        return inRange(slot) ? m_slots[size_t(slot - Base)].get() : nullptr;
    }
    const T *get(int slot) const
    {
        return inRange(slot) ? m_slots[size_t(slot - Base)].get() : nullptr;
    }
    T &at(int slot)
    {
        T *r = get(slot);
        Q_ASSERT_X(r, "SlotTable::at", "slot is free");
        return *r;
    }
    const T &at(int slot) const
    {
        const T *r = get(slot);
        Q_ASSERT_X(r, "SlotTable::at", "slot is free");
        return *r;
    }
    const QString &key(int slot) const
    {
        static const QString empty;
        const T *r = get(slot);
        return r ? r->*Key : empty;
    }

    // Puts a default record with the given key into the slot, replacing
    // whatever the slot held. An empty key frees the slot instead.
    T *fill(int slot, const QString &key) { return put(slot, std::make_unique<T>(), key); }
    // Puts a copy of a record into the slot, keeping the record's own key.
    T *fill(int slot, const T &record)
    {
        auto p = std::make_unique<T>(record);
        QString k = p.get()->*Key;
        return put(slot, std::move(p), k);
    }

    // Changes the key of a used slot; an empty key frees it.
    void setKey(int slot, const QString &key)
    {
        T *r = get(slot);
        if (!r)
            return;
        if (key.isEmpty()) {
            free(slot);
            return;
        }
        unindex(r->*Key, slot);
        r->*Key = key;
        index(key, slot);
    }

    void free(int slot)
    {
        T *r = get(slot);
        if (!r)
            return;
        unindex(r->*Key, slot);
        m_slots[size_t(slot - Base)].reset();
        --m_count;
    }

    void clear()
    {
        for (auto &p : m_slots)
            p.reset();
        m_heads.clear();
        m_next = {};
        m_count = 0;
    }

    // Moves the record of slot `from` into slot `to` (which must be free),
    // leaving `from` free.
    void move(int from, int to)
    {
        if (from == to || !isUsed(from) || isUsed(to) || !inRange(to))
            return;
        const QString k = key(from);
        unindex(k, from);
        m_slots[size_t(to - Base)] = std::move(m_slots[size_t(from - Base)]);
        index(k, to);
    }

    void swap(int a, int b)
    {
        if (a == b || !inRange(a) || !inRange(b))
            return;
        const QString ka = key(a), kb = key(b);
        if (!ka.isEmpty())
            unindex(ka, a);
        if (!kb.isEmpty())
            unindex(kb, b);
        std::swap(m_slots[size_t(a - Base)], m_slots[size_t(b - Base)]);
        if (!ka.isEmpty())
            index(ka, b);
        if (!kb.isEmpty())
            index(kb, a);
    }

    int count() const { return m_count; }
    bool isFull() const { return m_count >= Capacity; }

    // First free slot, or 0 when the table is full.
    int firstFree() const
    {
        if (m_count >= Capacity)
            return 0;
        for (int i = 0; i < Capacity; ++i) {
            if (!m_slots[size_t(i)])
                return i + Base;
        }
        return 0;
    }

    // Lookups by key. "CI" compares with ASCII case folding; the exact forms
    // compare to the letter. Each returns 0 when nothing matches.
    int findFirstCI(const QString &k) const { return pick(k, false, false); }
    int findLastCI(const QString &k) const { return pick(k, false, true); }
    int findFirst(const QString &k) const { return pick(k, true, false); }
    int findLast(const QString &k) const { return pick(k, true, true); }
    bool containsCI(const QString &k) const { return findFirstCI(k) != 0; }
    // How many used slots hold the key, ignoring ASCII case.
    int countCI(const QString &k) const
    {
        if (k.isEmpty())
            return 0;
        auto it = m_heads.constFind(keyHash(k));
        if (it == m_heads.constEnd())
            return 0;
        int n = 0;
        for (int i = it.value(); i != -1; i = m_next[size_t(i)]) {
            if (asciiEqualsCI(m_slots[size_t(i)].get()->*Key, k))
                ++n;
        }
        return n;
    }

    // Used slots in ascending order.
    std::vector<int> usedSlots() const
    {
        std::vector<int> r;
        r.reserve(size_t(m_count));
        for (int i = 0; i < Capacity; ++i) {
            if (m_slots[size_t(i)])
                r.push_back(i + Base);
        }
        return r;
    }

    template<typename F>
    void forEachUsed(F &&f)
    {
        for (int i = 0; i < Capacity; ++i) {
            if (T *r = m_slots[size_t(i)].get())
                f(i + Base, *r);
        }
    }
    template<typename F>
    void forEachUsed(F &&f) const
    {
        for (int i = 0; i < Capacity; ++i) {
            if (const T *r = m_slots[size_t(i)].get())
                f(i + Base, *r);
        }
    }

    // Highest used slot, 0 when empty.
    int highestUsed() const
    {
        for (int i = Capacity - 1; i >= 0; --i) {
            if (m_slots[size_t(i)])
                return i + Base;
        }
        return 0;
    }

private:
    T *put(int slot, std::unique_ptr<T> rec, const QString &k)
    {
        if (!inRange(slot))
            return nullptr;
        free(slot);
        if (k.isEmpty())
            return nullptr;
        rec.get()->*Key = k;
        T *r = rec.get();
        m_slots[size_t(slot - Base)] = std::move(rec);
        ++m_count;
        index(k, slot);
        return r;
    }
    T *put(int slot, std::unique_ptr<T> rec)
    {
        QString k = rec.get()->*Key;
        return put(slot, std::move(rec), k);
    }

    // The key index holds no copy of any key: it maps a hash of the
    // ASCII-lowered key to the first slot of a chain of slots whose keys share
    // that hash, kept in ascending slot order (m_next links them, -1 ends a
    // chain). A lookup walks only its chain and compares the records' own
    // keys, so hash collisions cost a comparison, never a wrong answer; and a
    // used slot costs a few bytes of index instead of a second string.
    static quint32 keyHash(const QString &k)
    {
        quint32 h = 2166136261u; // FNV-1a over ASCII-lowered UTF-16 units
        for (QChar c : k) {
            char16_t u = c.unicode();
            if (u >= u'A' && u <= u'Z')
                u = char16_t(u + (u'a' - u'A'));
            h = (h ^ u) * 16777619u;
        }
        return h;
    }

    void index(const QString &k, int slot)
    {
        if (m_next.empty())
            m_next.assign(size_t(Capacity), -1);
        const int i = slot - Base;
        const quint32 h = keyHash(k);
        auto it = m_heads.find(h);
        if (it == m_heads.end()) {
            m_heads.insert(h, i);
            m_next[size_t(i)] = -1;
            return;
        }
        if (i < it.value()) {
            m_next[size_t(i)] = it.value();
            it.value() = i;
            return;
        }
        int prev = it.value();
        while (m_next[size_t(prev)] != -1 && m_next[size_t(prev)] < i)
            prev = m_next[size_t(prev)];
        m_next[size_t(i)] = m_next[size_t(prev)];
        m_next[size_t(prev)] = i;
    }

    void unindex(const QString &k, int slot)
    {
        auto it = m_heads.find(keyHash(k));
        if (it == m_heads.end())
            return;
        const int i = slot - Base;
        if (it.value() == i) {
            if (m_next[size_t(i)] == -1)
                m_heads.erase(it);
            else
                it.value() = m_next[size_t(i)];
        } else {
            int prev = it.value();
            while (m_next[size_t(prev)] != -1 && m_next[size_t(prev)] != i)
                prev = m_next[size_t(prev)];
            if (m_next[size_t(prev)] != i)
                return;
            m_next[size_t(prev)] = m_next[size_t(i)];
        }
        m_next[size_t(i)] = -1;
    }

    int pick(const QString &k, bool exact, bool highest) const
    {
        if (k.isEmpty())
            return 0;
        auto it = m_heads.constFind(keyHash(k));
        if (it == m_heads.constEnd())
            return 0;
        int found = 0;
        for (int i = it.value(); i != -1; i = m_next[size_t(i)]) {
            const QString &key = m_slots[size_t(i)].get()->*Key;
            if (exact ? key == k : asciiEqualsCI(key, k)) {
                found = i + Base;
                if (!highest)
                    break;
            }
        }
        return found;
    }

    std::vector<std::unique_ptr<T>> m_slots;
    QHash<quint32, int> m_heads;
    std::vector<int> m_next; // allocated with the first used slot
    int m_count = 0;
};

} // namespace bramblet
