// The parser's record of the run: which document each value came from, how
// absent attributes and fallbacks show, and the errors of broken documents,
// with the parser doing what it did before.
#include "adsdk/ConfigRecord.h"
#include "adsdk/StringCipher.h"
#include "adsdk_fixture.h"

namespace {

using Record = AdsdkTest;
using adsdk::ConfigRecord;
using adsdk::ValueFrom;

const adsdk::AttributeRead& Read(const std::string& attribute) {
  static const adsdk::AttributeRead none;
  auto it = ConfigRecord::Attributes().find(attribute);
  return it == ConfigRecord::Attributes().end() ? none : it->second;
}

// A local document, then an account document, then a global one that sets
// some values again: each value names the document that set it last.
TEST_F(Record, EachValueNamesTheDocumentThatSetItLast) {
  Parse(XML::Local, Doc(MinimalLocal().set("AD_RoundRobin", "true").set("GpAdOrder", "unityad,fb")));
  Parse(XML::AGlobal, Doc(MinimalAccount()));
  Parse(XML::Global,
        Doc(MinimalLocal().set("AdmobInter", "inter-global").set("BackFillEnabled", "no").drop("FBInterestial_ExitID")));

  ASSERT_EQ(ConfigRecord::Documents().size(), 3u);
  EXPECT_EQ(ConfigRecord::Documents()[0].kind, XML::Local);
  EXPECT_EQ(ConfigRecord::Documents()[1].kind, XML::AGlobal);
  EXPECT_TRUE(ConfigRecord::Documents()[2].parsed);
  EXPECT_EQ(ConfigRecord::Documents()[2].records, 1);
  EXPECT_TRUE(ConfigRecord::Errors().empty());

  struct Case {
    const char* attribute;
    XML kind;
    ValueFrom from;
    const char* value;
  };
  const Case cases[] = {
      {"AdmobInter", XML::Global, ValueFrom::Document, "inter-global"},
      {"AD_RoundRobin", XML::Global, ValueFrom::Absent, "no"},       // the global document had none
      {"GpAdOrder", XML::Global, ValueFrom::Absent, "fb,admob,unityad,chartboost,ironsource,applovin"},
      {"FBInterestial_ExitID", XML::Global, ValueFrom::Fallback, "fbi"},
      {"PackageF", XML::AGlobal, ValueFrom::Document, "http://h/icons/com.game.f.png"},  // only the account has it
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.attribute);
    const adsdk::AttributeRead& a = Read(c.attribute);
    EXPECT_EQ(a.kind, c.kind);
    EXPECT_EQ(a.from, c.from);
    EXPECT_EQ(a.value, c.value);
  }
  EXPECT_EQ(Read("FBInterestial_ExitID").base, "FBInterestialID");
  EXPECT_EQ(Read("AdmobInter").document, 2);
}

// A broken document is recorded with the error the parser raises; the
// parser's outcome is the same as without the record.
TEST_F(Record, BrokenDocumentsAreTheRunsErrors) {
  Parse(XML::Local, Doc(MinimalLocal()));
  std::string err = ParseError(XML::AGlobal, "<Root><IDs BackFillEnabled=\"true\"");
  EXPECT_FALSE(err.empty());
  EXPECT_EQ(Quorvanelocal::xmltype, XML::AGlobal);  // the kind does not move on
  std::string missing = ParseError(XML::Global, Doc(MinimalLocal().set("BackFillEnabled", "no").drop("DN")));
  EXPECT_NE(missing.find("\"DN\""), std::string::npos);

  ASSERT_EQ(ConfigRecord::Errors().size(), 2u);
  EXPECT_EQ(ConfigRecord::Errors()[0], "account document, parse: " + err);
  EXPECT_EQ(ConfigRecord::Errors()[1], "global document, parse: " + missing);
  EXPECT_FALSE(ConfigRecord::Documents()[2].parsed);
  EXPECT_EQ(Read("AdmobBanner").kind, XML::Global);  // read before the failure, as the model holds it

  // A document that does not decrypt never reaches the parser.
  EXPECT_THROW(adsdk::DecryptDocument("not base64 at all!", XML::Global), std::exception);
  ASSERT_EQ(ConfigRecord::Errors().size(), 3u);
  EXPECT_EQ(ConfigRecord::Errors()[2].rfind("global document, decrypt: StringCipher:", 0), 0u) << ConfigRecord::Errors()[2];
}

}  // namespace
