// Every web address that the reader opens. The store links carry the
// edition's affiliate tag; the book is the audio book of ISBN 0990011223.
#include "edition/EditionLinks.h"

const TCHAR DictionaryLink[] = TEXT(" http://www.babylon.com/redirects/affiliate.cgi?id=quilloras");
const TCHAR WebSiteLink[] = TEXT(" http://www.quilloras.example/");
const TCHAR UsStoreLink[] =
    TEXT(" http://www.amazon.com/exec/obidos/redirect?path=ASIN/0990011223&link_code=as2&camp=1789&tag=quilloras-20")
        TEXT("&creative=9325");
const TCHAR FrenchStoreLink[] =
    TEXT(" http://www.amazon.fr/exec/obidos/ASIN/0990011223/quilloras-21/402-7760913-3317149")
        TEXT("?creative=1642&camp=1542&link_code=as1");
const TCHAR GlossaryLink[] = TEXT(" http://www.babylon.com/gl_index/gl_template.php?id=52871");
