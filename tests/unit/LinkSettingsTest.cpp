// Every link address is the edition's own (tests/ExpectedLinks.h) and stands
// directly behind the browser's quoted path: one space, then a complete web
// address of the form its page needs.

#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "edition/EditionLinks.h"
#include "tests/ExpectedLinks.h"
#include "tests/unit/VariantText.h"

namespace {

// The program's link of each row of the expected table.
const TCHAR* ProgramLink(expected_links::Link link) {
    using expected_links::Link;
    switch (link) {
        case Link::Dictionary: return DictionaryLink;
        case Link::WebSite: return WebSiteLink;
        case Link::UsStore: return UsStoreLink;
        case Link::FrenchStore: return FrenchStoreLink;
        case Link::Glossary: return GlossaryLink;
    }
    return nullptr;
}

// Each link is the edition's own address, to the last character: the
// affiliate tags, the book's number and the dictionary's ids are what the
// pages credit and show, and nothing on the reader's screen shows a wrong one.
TEST(LinkSettings, AreTheEditionsOwnAddresses) {
    for (const expected_links::Address& address : expected_links::kAddresses) {
        SCOPED_TRACE(address.name);
        const TCHAR* actual = ProgramLink(address.link);
        ASSERT_NE(actual, nullptr);
        EXPECT_EQ(TString(actual), T(address.text));
    }
}

struct LinkCase {
    const char* name;
    const TCHAR* link;
    const char* host;
    const char* path;
    std::vector<const char*> queryKeys;
};

TEST(LinkSettings, AreCompleteAddressesBehindOneSpace) {
    const LinkCase cases[] = {
        {"DictionaryLink", DictionaryLink, "www.babylon.com", "/", {}},
        {"WebSiteLink", WebSiteLink, "", "/", {}},
        {"UsStoreLink", UsStoreLink, "www.amazon.com", "/exec/obidos/redirect?path=ASIN/0990011223",
         {"link_code=", "camp=", "tag=", "creative="}},
        {"FrenchStoreLink", FrenchStoreLink, "www.amazon.fr", "/exec/obidos/ASIN/0990011223/",
         {"creative=", "camp=", "link_code="}},
        {"GlossaryLink", GlossaryLink, "www.babylon.com", "/gl_index/gl_template.php?id=", {}},
    };
    for (const LinkCase& c : cases) {
        SCOPED_TRACE(c.name);
        const TString link = c.link;
        ASSERT_GT(link.size(), 9u);
        EXPECT_EQ(link.substr(0, 8), T(" http://"));
        EXPECT_EQ(link.find_first_of(T(" \"\t")), 0u) << "only the leading space separates";
        EXPECT_EQ(link.find_first_of(T(" \"\t"), 1), TString::npos);
        const size_t hostEnd = link.find(TEXT('/'), 8);
        ASSERT_NE(hostEnd, TString::npos);
        if (*c.host) {
            EXPECT_EQ(link.substr(8, hostEnd - 8), T(c.host));
        }
        EXPECT_EQ(link.compare(hostEnd, T(c.path).size(), T(c.path)), 0) << "path";
        for (const char* key : c.queryKeys) EXPECT_NE(link.find(T(key)), TString::npos) << key;
    }
    // The glossary page is named by its number.
    const TString glossary = GlossaryLink;
    const TString number = glossary.substr(glossary.find(TEXT('=')) + 1);
    ASSERT_FALSE(number.empty());
    EXPECT_EQ(number.find_first_not_of(T("0123456789")), TString::npos);
}

}  // namespace
