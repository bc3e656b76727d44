#pragma once

#include <cstddef>
#include <unordered_map>
#include <utility>
#include <vector>

// A map that enumerates its entries in the order they were added, with constant-time lookup.
// Entries live in a vector (the order logic iterates); the hash index maps a key to its position and is
// never iterated. Keys are hashable values (enumerations, integers), never pointers.
template <class K, class V, class Hash = std::hash<K>>
class InsertionOrderedMap {
 public:
  using Entry = std::pair<K, V>;

  // Adds (key, value) at the end. Refused (false, map unchanged) when the key is already present.
  bool TryAdd(const K& key, V value) {
    if (index_.find(key) != index_.end()) return false;
    index_.emplace(key, entries_.size());
    entries_.emplace_back(key, std::move(value));
    return true;
  }

  // The value of `key`, or null.
  const V* Find(const K& key) const {
    const auto it = index_.find(key);
    return it == index_.end() ? nullptr : &entries_[it->second].second;
  }
  bool Contains(const K& key) const { return index_.find(key) != index_.end(); }

  void Clear() {
    entries_.clear();
    index_.clear();
  }
  size_t Size() const { return entries_.size(); }
  bool Empty() const { return entries_.empty(); }

  typename std::vector<Entry>::const_iterator begin() const { return entries_.begin(); }
  typename std::vector<Entry>::const_iterator end() const { return entries_.end(); }

 private:
  std::vector<Entry> entries_;
  std::unordered_map<K, size_t, Hash> index_;
};
