/*
 * Replaces a look-up's title and column captions with the package's texts, keyed by table plus
 * kind.
 */
#include "suite/LookupCaptions.h"

#include "suite/SuiteTexts.h"

namespace qx::suite {

NamedQuery shownLookup(const NamedQuery& query, const SuiteTexts& texts)
{
    NamedQuery shown = query;
    const QByteArray id = (query.table + query.kind).toLatin1();
    shown.title = texts.text(id.constData(), query.title);
    // The design's captions, joined with ",", are the default, so an absent element splits back
    // into the same list.
    const QStringList captions =
        texts.text((id + "Columns").constData(), query.captions.join(u',')).split(u',', Qt::KeepEmptyParts);
    if (captions.size() == query.captions.size()) shown.captions = captions;  // a short list keeps the design
    return shown;
}

}  // namespace qx::suite
