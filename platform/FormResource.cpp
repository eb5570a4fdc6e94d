#include "platform/FormResource.h"

#include <map>

namespace {

std::map<std::string, std::string_view, std::less<>>& Registered() {
  static std::map<std::string, std::string_view, std::less<>> table;
  return table;
}

}  // namespace

std::string_view FindFormResource(std::string_view name) {
  const auto& table = Registered();
  if (const auto it = table.find(name); it != table.end()) return it->second;
  return FindNativeFormResource(name);
}

void RegisterFormResource(std::string name, std::string_view data) {
  Registered()[std::move(name)] = data;
}
