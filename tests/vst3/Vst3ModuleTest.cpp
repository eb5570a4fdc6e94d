// The module as a host finds it: exactly its three entry points, a factory of the effect class
// and its controller under the ids hosts keep in their sessions, and objects that answer for the
// interfaces of their kind and for no other.
#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>

#include "tests/vst3/Vst3Host.h"

namespace {

using namespace vst3test;

// Looks at the built module from the outside in: first its symbol table as nm prints it, then the
// factory's class list, then the objects the factory makes. The later tests share the one module
// that TModule::Get loads, while the first reads the file on disk and needs nm on the path.
// Objects are reached through C tables and counted references, so each interface a query hands out
// has to be released again.
TEST(Vst3Module, ExportsItsThreeEntryPointsAndNothingElse) {
  // The path macro is a string literal joined in at compile time, and the single quotes keep a
  // path with spaces in one piece for the shell. Symbols the module merely imports are left out by
  // --defined-only.
  const std::string command = "nm -D --defined-only '" QUORVEL_VST3_MODULE_PATH "'";
  FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::set<std::string> exported;
  char line[512];
  while (fgets(line, sizeof line, pipe) != nullptr) {
    char type = 0;
    char name[400] = {};
    // A line such as "0000000000001139 T ModuleEntry" gives 2, because the skipped address is not
    // counted. Absolute symbols (type A) are passed over, and 399 leaves room for the terminating
    // zero in name.
    if (std::sscanf(line, "%*s %c %399s", &type, name) == 2 && type != 'A') exported.insert(name);
  }
  // A failed nm would leave the set empty or cut short, so its exit status is checked before the
  // names.
  ASSERT_EQ(pclose(pipe), 0);
  EXPECT_EQ(exported, (std::set<std::string>{"GetPluginFactory", "ModuleEntry", "ModuleExit"}));
}

TEST(Vst3Module, FactoryOffersTheEffectAndItsController) {
  const TModule& module = TModule::Get();
  auto& factory = module.Calls();
  v3_factory_info info{};
  ASSERT_EQ(factory.v1.get_factory_info(module.Factory(), &info), V3_OK);
  EXPECT_STREQ(info.vendor, "Quorvel");
  ASSERT_EQ(factory.v1.num_classes(module.Factory()), 2);

  struct TExpected {
    const char* Id;
    const char* Category;
    const char* SubCategories;
  };
  // In the factory's index order: the processor's class must be at 0 and the controller's at 1.
  const TExpected expected[] = {{ProcessorId, "Audio Module Class", "Fx|Modulation"},
                                {ControllerId, "Component Controller Class", ""}};
  for (std::int32_t i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    v3_class_info_2 two{};
    ASSERT_EQ(factory.v2.get_class_info_2(module.Factory(), i, &two), V3_OK);
    EXPECT_EQ(IdText(two.class_id), expected[i].Id);
    EXPECT_STREQ(two.category, expected[i].Category);
    EXPECT_STREQ(two.name, "Quorvel");
    EXPECT_STREQ(two.sub_categories, expected[i].SubCategories);
    EXPECT_EQ(two.cardinality, 0x7FFFFFFF);
    v3_class_info_3 three{};
    ASSERT_EQ(factory.v3.get_class_info_utf16(module.Factory(), i, &three), V3_OK);
    // The third version of the class info carries its name in UTF-16, so it is converted before
    // comparing; name and id must agree with the second version's.
    EXPECT_EQ(Text(three.name), "Quorvel");
    EXPECT_EQ(IdText(three.class_id), expected[i].Id);
  }
  v3_class_info none{};
  // With two classes the valid indices are 0 and 1, so these are the nearest wrong ones on either
  // side.
  EXPECT_NE(factory.v1.get_class_info(module.Factory(), 2, &none), V3_OK);
  EXPECT_NE(factory.v1.get_class_info(module.Factory(), -1, &none), V3_OK);
}

TEST(Vst3Module, MakesOnlyItsOwnClassesAndAnswersOnlyForTheirInterfaces) {
  const TModule& module = TModule::Get();
  auto& factory = module.Calls().v1;
  // Starts as a pointer that is not null, so the check below proves that a failed creation clears
  // it.
  void* object = reinterpret_cast<void*>(1);
  // The bytes not listed are zero.
  const v3_tuid unknownClass{1, 2, 3};
  EXPECT_NE(factory.create_instance(module.Factory(), unknownClass, v3_component_iid, &object),
            V3_OK);
  EXPECT_EQ(object, nullptr);
  // The processor's class is no controller, and the controller's no component.
  EXPECT_NE(factory.create_instance(module.Factory(), module.ClassId(ProcessorId).data(),
                                    v3_edit_controller_iid, &object),
            V3_OK);
  EXPECT_NE(factory.create_instance(module.Factory(), module.ClassId(ControllerId).data(),
                                    v3_component_iid, &object),
            V3_OK);

  TPlugin plugin({.Activate = false});
  const struct {
    void* Object;
    const std::uint8_t* Iid;
    bool Has;
  } cases[] = {
      {plugin.Component(), v3_audio_processor_iid, true},
      {plugin.Component(), v3_connection_point_iid, true},
      {plugin.Component(), v3_process_context_requirements_iid, true},
      {plugin.Component(), v3_edit_controller_iid, false},
      {plugin.Component(), v3_unit_information_iid, false},
      {plugin.Controller(), v3_unit_information_iid, true},
      {plugin.Controller(), v3_connection_point_iid, true},
      {plugin.Controller(), v3_component_iid, false},
      {plugin.Controller(), v3_audio_processor_iid, false},
  };
  // A query that succeeds adds a reference, which is given back at once so that the plug-in's
  // count is unchanged for its destructor.
  for (const auto& c : cases) {
    void** found = Query<void>(c.Object, c.Iid);
    EXPECT_EQ(found != nullptr, c.Has);
    if (found != nullptr) Release(found);
  }
  // This id is how a host gets from the processor to the controller class it must create, so it
  // has to match the one the factory lists.
  v3_tuid controller{};
  ASSERT_EQ(plugin.ComponentCalls().get_controller_class_id(plugin.Component(), controller), V3_OK);
  EXPECT_EQ(IdText(controller), ControllerId);
  auto** requirements = Query<v3_process_context_requirements>(plugin.Component(),
                                                               v3_process_context_requirements_iid);
  ASSERT_NE(requirements, nullptr);
  EXPECT_EQ(Calls<v3_process_context_requirements>(requirements)
                .get_process_context_requirements(requirements),
            0u)
      << "the effect reads nothing of the transport";
  Release(requirements);
}

// Creation gives the first reference and the query a second, so releasing the first leaves 1. The
// latency call then goes through the processor's pointer alone, and the last release must bring
// the count to 0.
TEST(Vst3Module, ObjectsLiveAsLongAsTheirLastReference) {
  const TModule& module = TModule::Get();
  void* object = nullptr;
  ASSERT_EQ(module.Calls().v1.create_instance(module.Factory(), module.ClassId(ProcessorId).data(),
                                              v3_component_iid, &object),
            V3_OK);
  auto** processor = Query<v3_audio_processor>(object, v3_audio_processor_iid);
  ASSERT_NE(processor, nullptr);
  EXPECT_EQ(Release(object), 1u) << "the processor's face still holds the object";
  EXPECT_EQ(Calls<v3_audio_processor>(processor).get_latency_samples(processor), 0u);
  EXPECT_EQ(Release(processor), 0u);
}

}  // namespace
