// An owning store of resources found by name, with the reverse lookup from a resource back to
// its name. Names are normalised ('\' to '/') before every lookup, so both spellings of a path
// find one resource.
#pragma once

#include <algorithm>
#include <memory>
#include <string>
#include <unordered_map>

inline std::string NormaliseResourceName(std::string name) {
    std::replace(name.begin(), name.end(), '\\', '/');
    return name;
}

template <typename T>
class ResourceCache {
public:
    // The stored resource, or null.
    T* Find(const std::string& name) const {
        auto it = m_items.find(NormaliseResourceName(name));
        return it == m_items.end() ? nullptr : it->second.get();
    }
    // Stores the resource under name, deleting any earlier one of that name; returns it.
    T* Store(const std::string& name, std::unique_ptr<T> item) {
        std::unique_ptr<T>& slot = m_items[NormaliseResourceName(name)];
        slot = std::move(item);
        return slot.get();
    }
    // The name a resource is stored under, or "" for a resource this cache does not own.
    std::string NameOf(const T* item) const {
        if (!item)
            return "";
        for (const auto& entry : m_items)
            if (entry.second.get() == item)
                return entry.first;
        return "";
    }
    size_t Size() const { return m_items.size(); }
    // Deletes every resource.
    void Clear() { m_items.clear(); }

private:
    std::unordered_map<std::string, std::unique_ptr<T>> m_items;
};
