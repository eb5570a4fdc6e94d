/*
 * Strings in the order added, duplicates kept, read by index.
 */
#pragma once
#include <string>
#include <vector>

class TStringList {
 public:
  int Count() const { return static_cast<int>(FItems.size()); }
  /* A negative index casts to a huge one, so at() throws std::out_of_range. */
  const std::string& Strings(int index) const { return FItems.at(static_cast<std::size_t>(index)); }
  void Add(std::string s) { FItems.push_back(std::move(s)); }
  void Clear() { FItems.clear(); }
  void Assign(const TStringList& other) { FItems = other.FItems; }

 private:
  std::vector<std::string> FItems;
};
