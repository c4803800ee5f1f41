#include "fileprops/MetaBase.h"

QString TMetaBase::EnsureValidChars(const QString& AStr)
{
    QString result = AStr;
    for (QChar& c : result) {
        const char16_t u = c.unicode();
        if (u < 32)
            c = u'_';
        else if (u == u'"' || u == u'*' || u == u'/' || u == u':' || u == u'<' || u == u'>' || u == u'?' ||
                 u == u'\\' || u == u'|')
            c = u'-';
    }
    return result;
}
