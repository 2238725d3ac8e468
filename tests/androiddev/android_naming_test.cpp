/*
 * Checks the names and system lines shown for Android phones and headsets, built from property
 * strings. A phone's name is chosen from several sources in a fixed order, with the Samsung code
 * table and the manufacturer plus model as later choices. Headsets have their own maker test, name
 * clean-up and system version, and that version changes the wording of the system line. The
 * functions are checked one by one, mostly with tables of input and expected text.
 */
#include "androiddev/android_naming.h"

#include <gtest/gtest.h>

namespace pralix {
namespace {

// The fields are manufacturer, model, marketing name and device name. A marketing name wins
// outright; next comes a device name that begins with a brand word, then the Samsung table, then
// manufacturer and model. A name from the first three is followed by the model in brackets, in the
// model's own case. "My phone" begins with no brand word, so the table answers for sm-a356e.
TEST(AndroidNaming, TheDisplayNameComesFromTheFirstUsableSource) {
  struct Case {
    NamingProps props;
    std::string name;
  };
  const Case cases[] = {
      {{"samsung", "SM-S928B", "Galaxy S24 Ultra", "Anh's phone"}, "Galaxy S24 Ultra (SM-S928B)"},
      // The device name equals the model ignoring case: manufacturer and model.
      {{"Google", "Pixel 8", "", "Pixel 8"}, "Google Pixel 8"},
      {{"Google", "Pixel 8", "", "PIXEL 8"}, "Google Pixel 8"},
      {{"samsung", "sm-a356e", "", "My phone"}, "Galaxy A35 (sm-a356e)"},
      // A device name that starts with a brand word wins over the Samsung table, in its own case.
      {{"samsung", "SM-S918B", "", "galaxy của Minh"}, "galaxy của Minh (SM-S918B)"},
      {{"Xiaomi", "23090RA98G", "", "Redmi Note 13"}, "Redmi Note 13 (23090RA98G)"},
      {{"samsung", "SM-S93", "", ""}, "Samsung SM-S93"},  // six bytes: no Galaxy name
      {{"samsung", "SM-X900", "", "Tab of Minh"}, "Samsung SM-X900"},
      {{"", "Phone X", "", ""}, "Phone X"},
      {{"ßony", "X1", "", ""}, "SSony X1"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(android_model_name(c.props), c.name) << c.props.model;
  }
}

// The four characters after "SM-" are the key, so S938B and S938 mean the same entry and seven
// bytes are the least that can match. GT-S9380 has S938 in the same place but fails on its prefix.
TEST(AndroidNaming, SamsungCodesAreMatchedOnTheirFourCharacters) {
  EXPECT_EQ(samsung_model_name("SM-S938B"), "Galaxy S25 Ultra");
  EXPECT_EQ(samsung_model_name("SM-F7410"), "Galaxy Z Flip6");
  EXPECT_EQ(samsung_model_name("sm-a566"), "Galaxy A56");  // exactly 7 bytes
  EXPECT_EQ(samsung_model_name("SM-S999B"), std::nullopt);
  EXPECT_EQ(samsung_model_name("GT-S9380"), std::nullopt);
}

// The rest of the text keeps its case, so "oNEPLUS" does not become "Oneplus". The first character
// may take several bytes, as "é" does, so raising the first byte alone would not work.
TEST(AndroidNaming, CapitalizeFirstRaisesOneCharacter) {
  EXPECT_EQ(capitalize_first("google"), "Google");
  EXPECT_EQ(capitalize_first("éclair"), "Éclair");
  EXPECT_EQ(capitalize_first("ŉx"), "\u02BCNx");  // one character, two when raised
  EXPECT_EQ(capitalize_first("oNEPLUS"), "ONEPLUS");
  EXPECT_EQ(capitalize_first(""), "");
}

// The maker must match as a whole, ignoring case. For the model, leading "Meta" and "Oculus" words
// are removed, repeated ones too, before a single "Meta" is put in front.
TEST(AndroidNaming, HeadsetsAreMetaOrOculusDevices) {
  EXPECT_TRUE(is_headset_maker("OCULUS"));
  EXPECT_TRUE(is_headset_maker("Meta"));
  EXPECT_FALSE(is_headset_maker("Meta Platforms"));
  EXPECT_EQ(headset_model_name("Quest 2"), "Meta Quest 2");
  EXPECT_EQ(headset_model_name("Meta Quest 3"), "Meta Quest 3");
  EXPECT_EQ(headset_model_name("Oculus Quest"), "Meta Quest");
  EXPECT_EQ(headset_model_name("Meta Meta Quest Pro"), "Meta Quest Pro");
}

// The digits must follow "versionName=" directly and are read up to the first other character, so
// 72.0.0.459.370 gives v72. Without a digit there the result is empty, not a bare "v".
TEST(AndroidNaming, HorizonVersionIsTheWholeMajorNumber) {
  const std::pair<const char*, const char*> cases[] = {
      {"    versionName=72.0.0.459.370\n", "v72"},
      {"versionName=69", "v69"},
      {"versionName=beta", ""},
      {"versionName=.5", ""},
      {"versionName=", ""},
      {"versionName 72.0", ""},
      {"", ""},
  };
  for (const auto& [line, version] : cases) EXPECT_EQ(horizon_version(line), version) << line;
}

// The arguments are release, API level and Horizon version. Without a Horizon version an empty
// release empties the whole line, while an empty API level leaves its brackets in place. With one,
// the API level is not shown.
TEST(AndroidNaming, TheSystemLineNamesHorizonOsOnAHeadset) {
  EXPECT_EQ(android_version_text("14", "34", ""), "Android 14 (API 34)");
  EXPECT_EQ(android_version_text("14", "", ""), "Android 14 (API )");
  EXPECT_EQ(android_version_text("", "34", ""), "");
  EXPECT_EQ(android_version_text("12", "32", "v72"), "Horizon OS v72 \u00B7 Android 12");
  EXPECT_EQ(android_version_text("", "32", "v72"), "Horizon OS v72");  // the release not read
}

}  // namespace
}  // namespace pralix
