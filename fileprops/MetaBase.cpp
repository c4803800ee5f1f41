/*
 * Shared helpers of the metadata readers: cleaning texts for file names, splitting tag templates
 * and expanding them through each reader's GetTagValue, and loading image readers so that any
 * failure leaves them reset.
 */
#include "fileprops/MetaBase.h"

#include "fileprops/MetaFile.h"

QString TMetaBase::EnsureValidChars(const QString& AStr)
{
    QString result = AStr;
    for (QChar& c : result) {
        const char16_t u = c.unicode();
        // Example: "AC/DC: Live?" becomes "AC-DC- Live-".
        if (u < 32)
            c = u'_';
        else if (u == u'"' || u == u'*' || u == u'/' || u == u':' || u == u'<' || u == u'>' || u == u'?' ||
                 u == u'\\' || u == u'|')
            c = u'-';
    }
    return result;
}

QStringList TMetaBase::SplitTagTemplate(const QString& ATagStr)
{
    QStringList parts;
    QString part;
    bool open = false; // a part has begun (possibly empty)
    for (qsizetype i = 0; i < ATagStr.size(); ++i) {
        const QChar c = ATagStr[i];
        if (c == u':' || c == u'\n' || c == u'\r') {
            // A lone CR or LF is a break of its own, so "a\r\rb" gives "a", "" and "b".
            if (c == u'\r' && i + 1 < ATagStr.size() && ATagStr[i + 1] == u'\n')
                ++i; // CR LF is one break
            parts.append(part);
            part.clear();
            open = false;
        } else {
            part.append(c);
            open = true;
        }
    }
    if (open)
        parts.append(part);
    return parts;
}

QString TMetaBase::GetTaggedStr(const QString& ATagStr) const
{
    QString result;
    bool incomplete = false;
    for (const QString& part : SplitTagTemplate(ATagStr)) {
        QString value;
        if (GetTagValue(part, value)) {
            // Example: "aipArtist: - :aipTitle" gives the artist, " - " and the title, or the
            // incomplete marker when the title is empty; " - " is no tag and stays.
            if (value.isEmpty() && !IsNoneTag(part))
                incomplete = true;
            result += value;
        } else {
            result += part;
        }
    }
    return incomplete ? IncompleteMetaData : result;
}

void TImageMetaBase::LoadFromFile(const QString& AFileName, bool ARaw)
{
    Reset();
    try {
        TMetaFile file(AFileName, ARaw);
        LoadFromMetaFile(file);
    } catch (...) {
        // Whatever the opening or the reading throws ends with the reader reset, so no half-read
        // values remain.
        Reset();
    }
}
