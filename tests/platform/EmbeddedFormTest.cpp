/*
 * Loads a form whose description and picture were embedded at build time, then compares the
 * picture's pixels both in the image control and in the composed back buffer.
 */
#include <gtest/gtest.h>

#include "platform/Form.h"
#include "platform/FormResource.h"
#include "platform/Image.h"

namespace {

class TPlatformTestForm : public TForm {
 public:
  TPlatformTestForm() : TForm(nullptr) { LoadDescription("TPLATFORMTESTFORM"); }
};

// The packing step of the build (see this folder's CMakeLists.txt) turned data/Swatch.bmp into
// bytes inside data/PlatformTestForm.txt and linked the result into this program.
TEST(EmbeddedForm, PackedDescriptionIsFoundByClassNameWithItsPicture) {
  // Both registrations come before the form is constructed, because its constructor loads the
  // description and the class names in it must be known by then.
  RegisterPlatformClasses();
  RegisterBaseClass<TPlatformTestForm>("TPlatformTestForm", "TForm");
  const std::string_view text = FindFormResource("TPLATFORMTESTFORM");
  ASSERT_FALSE(text.empty());
  EXPECT_EQ(text.find("Swatch.bmp"), std::string_view::npos)
      << "the file name is replaced by its bytes";

  TPlatformTestForm form;
  const TBitmap& picture = form.Child<TImage>("Swatch").Picture();
  ASSERT_EQ(picture.Width(), 4);
  ASSERT_EQ(picture.Height(), 3);
  form.ComposePending();
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x) {
      // White at the bottom-left, the pixel that supplies the transparent colour by default, also
      // reaches the back buffer, so the picture is drawn opaque.
      const TColor expected = x == 0 && y == 2 ? clWhite : RGBColor(10 * x, 20 * y, 200);
      EXPECT_EQ(picture.Pixel(x, y), expected) << x << "," << y;
      EXPECT_EQ(form.BackBuffer().Pixel(2 + x, 1 + y), expected)
          << "unstretched at the image's top-left";
    }
  EXPECT_EQ(form.BackBuffer().Pixel(1, 1), clBlack);
}

}  // namespace
