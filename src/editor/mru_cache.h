// MruCache: the small most-recently-used cache behind completion, keyed by the text the user
// typed. A miss hands out the least recently used slot, emptied and moved to the front; the
// caller keys it only after filling it successfully, so a failed fill leaves a free slot.
// The cache owns its values; pointers into them stay valid until the slot is emptied.
// UI thread only.
#pragma once

#include "platform/base/cstring.h"

#include <vector>

// Value needs Empty(), which drops what the slot holds.
template <class Value> class MruCache {
public:
    explicit MruCache(int capacity) : m_keys(capacity), m_values(capacity)
    {
        for (int i = 0; i < capacity; ++i)
            m_order.push_back(i);
    }

    // TRUE with the slot of key; otherwise the recycled front slot (free key, empty value).
    bool Lookup(const CString& key, Value** value)
    {
        for (size_t i = 0; i < m_order.size(); ++i) {
            if (m_keys[m_order[i]] == key && !key.IsEmpty()) {
                MoveToFront(static_cast<int>(i));
                *value = &m_values[m_order.front()];
                return true;
            }
        }
        // A front slot left free by a failed fill is used again before anything is evicted.
        if (!m_keys[m_order.front()].IsEmpty())
            MoveToFront(static_cast<int>(m_order.size()) - 1);
        const int front = m_order.front();
        m_keys[front].Empty();
        m_values[front].Empty();
        *value = &m_values[front];
        return false;
    }

    // Keys the front slot after the caller filled it.
    void SetFrontKey(const CString& key) { m_keys[m_order.front()] = key; }

    void Clear()
    {
        for (size_t i = 0; i < m_keys.size(); ++i) {
            m_keys[i].Empty();
            m_values[i].Empty();
        }
    }

private:
    void MoveToFront(int position)
    {
        const int slot = m_order[position];
        m_order.erase(m_order.begin() + position);
        m_order.insert(m_order.begin(), slot);
    }

    std::vector<CString> m_keys;
    std::vector<Value> m_values;
    std::vector<int> m_order; // slots from most to least recently used
};
