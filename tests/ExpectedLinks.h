// The web addresses that this edition's links must open, written out here
// once for every test that checks them. They are deliberately not taken from
// edition/EditionLinks.cpp: a test that compared the program's addresses with
// themselves would pass a changed affiliate tag or dictionary id.
//
// Each is what stands behind the browser's quoted program path on its command
// line: one space, then the address. Only ASCII, so that the ANSI variant's
// 8-bit links compare character for character.
#pragma once

#include <string>

namespace expected_links {

enum class Link { Dictionary, WebSite, UsStore, FrenchStore, Glossary };

struct Address {
    Link link;
    const char* name;  // the program's name for the link, for messages
    const wchar_t* text;
};

inline constexpr Address kAddresses[] = {
    {Link::Dictionary, "DictionaryLink", L" http://www.babylon.com/redirects/affiliate.cgi?id=quilloras"},
    {Link::WebSite, "WebSiteLink", L" http://www.quilloras.example/"},
    {Link::UsStore, "UsStoreLink",
     L" http://www.amazon.com/exec/obidos/redirect?path=ASIN/0990011223&link_code=as2&camp=1789&tag=quilloras-20"
     L"&creative=9325"},
    {Link::FrenchStore, "FrenchStoreLink",
     L" http://www.amazon.fr/exec/obidos/ASIN/0990011223/quilloras-21/402-7760913-3317149"
     L"?creative=1642&camp=1542&link_code=as1"},
    {Link::Glossary, "GlossaryLink", L" http://www.babylon.com/gl_index/gl_template.php?id=52871"},
};

inline std::wstring AddressOf(Link link) {
    for (const Address& address : kAddresses)
        if (address.link == link) return address.text;
    return std::wstring();  // every link has its row; an empty address matches no launch
}

}  // namespace expected_links
