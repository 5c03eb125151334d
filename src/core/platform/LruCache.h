#pragma once
// A map of at most a given number of entries that drops the least recently used one when a
// new entry would exceed it: what a cache of decoded pictures needs so that memory stays
// flat however long the user works.
#include <cstddef>
#include <list>
#include <map>
#include <utility>

namespace zplat {

template <class Key, class Value>
class CLruCache {
public:
    explicit CLruCache(std::size_t capacity) : m_capacity(capacity ? capacity : 1) {}

    // The value under the key, now the most recently used; nullptr when absent.
    Value* Find(const Key& key)
    {
        const auto it = m_index.find(key);
        if (it == m_index.end()) return nullptr;
        m_order.splice(m_order.begin(), m_order, it->second);
        return &it->second->second;
    }
    bool Contains(const Key& key) const { return m_index.count(key) != 0; }

    // Stores the value as the most recently used, dropping the least recently used entries
    // beyond the capacity.
    void Insert(const Key& key, Value value)
    {
        if (Value* existing = Find(key)) {
            *existing = std::move(value);
            return;
        }
        m_order.emplace_front(key, std::move(value));
        m_index.emplace(key, m_order.begin());
        Trim();
    }
    void Erase(const Key& key)
    {
        const auto it = m_index.find(key);
        if (it == m_index.end()) return;
        m_order.erase(it->second);
        m_index.erase(it);
    }
    void Clear()
    {
        m_order.clear();
        m_index.clear();
    }

    std::size_t Size() const { return m_index.size(); }
    std::size_t Capacity() const { return m_capacity; }
    // A capacity below the entries held drops the least recently used ones at once.
    void SetCapacity(std::size_t capacity)
    {
        m_capacity = capacity ? capacity : 1;
        Trim();
    }

private:
    using Entry = std::pair<Key, Value>;

    void Trim()
    {
        while (m_index.size() > m_capacity) {
            m_index.erase(m_order.back().first);
            m_order.pop_back();
        }
    }

    std::size_t m_capacity;
    std::list<Entry> m_order;  // most recently used first
    std::map<Key, typename std::list<Entry>::iterator> m_index;
};

}  // namespace zplat
