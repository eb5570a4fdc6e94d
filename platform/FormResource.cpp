#include "platform/FormResource.h"

#include <map>
#include <mutex>

#include "platform/FormLoader.h"

namespace {

std::map<std::string, std::string_view, std::less<>>& Registered() {
  static std::map<std::string, std::string_view, std::less<>> table;
  return table;
}

// One parse per stored text, told apart by where the text lies: stored texts stay put for the
// whole run.
struct TParsed {
  const char* Data = nullptr;
  std::size_t Size = 0;
  std::shared_ptr<const TFormDescription> Description;
};

}  // namespace

std::string_view FindFormResource(std::string_view name) {
  const auto& table = Registered();
  if (const auto it = table.find(name); it != table.end()) return it->second;
  return FindNativeFormResource(name);
}

void RegisterFormResource(std::string name, std::string_view data) {
  Registered()[std::move(name)] = data;
}

std::shared_ptr<const TFormDescription> ParsedFormResource(std::string_view name) {
  static std::mutex guard;
  static std::map<std::string, TParsed, std::less<>> parsed;
  const std::scoped_lock lock(guard);
  const std::string_view text = FindFormResource(name);
  if (text.empty()) return nullptr;
  auto it = parsed.find(name);
  if (it != parsed.end() && it->second.Data == text.data() && it->second.Size == text.size())
    return it->second.Description;
  auto description = ParseFormDescription(text, name);  // a text that does not parse is not kept
  parsed.insert_or_assign(std::string(name), TParsed{text.data(), text.size(), description});
  return description;
}
