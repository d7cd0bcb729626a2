// Control tags as stored with the forms: any text compiles to rules or none,
// never to a crash.

#include "store/tags.h"

using namespace kivar;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString tag = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    (void)TagRules::compile(tag);
    (void)StateList::parse(tag);
    for (const char* key : {"ENA", "VIS", "ACC", "DEF", "REQ", "DTA", ""}) {
        (void)GetTagValue(tag, QString::fromLatin1(key));
        (void)HasTagKey(tag, QString::fromLatin1(key), QLatin1Char('%'));
    }
    return 0;
}
