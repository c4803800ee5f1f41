/*
 * Asks xmllint about XML files. XPath evaluates an expression to text, ChildNames builds on XPath
 * to list an element's child names, and Canonical gives the C14N form. Each query starts a new
 * xmllint process.
 */
#include "support/XmlLint.h"

#include <QProcess>

#include <algorithm>
#include <optional>

#include <gtest/gtest.h>

namespace qmtest {

namespace {

/// Runs xmllint; its standard output, or none when it ends with another exit code
/// than those allowed.
std::optional<QByteArray> RunXmlLint(const QStringList& arguments, std::initializer_list<int> allowed)
{
    QProcess lint;
    lint.start(QStringLiteral("xmllint"), arguments);
    EXPECT_TRUE(lint.waitForFinished());
    // Output is kept only for the allowed codes, so any other code, such as a syntax error, gives
    // nullopt.
    if (std::find(allowed.begin(), allowed.end(), lint.exitCode()) == allowed.end())
        return std::nullopt;
    return lint.readAllStandardOutput();
}

} // namespace

QString XPath(const QString& fileName, const QString& path)
{
    // 10: the path matched nothing.
    std::optional<QByteArray> out =
        RunXmlLint({QStringLiteral("--xpath"), QStringLiteral("string(%1)").arg(path), fileName}, {0, 10});
    if (!out)
        return QStringLiteral("<invalid>");
    // xmllint ends its result with a newline: "3\n" becomes "3".
    if (out->endsWith('\n'))
        out->chop(1);
    return QString::fromUtf8(*out);
}

QStringList ChildNames(const QString& fileName, const QString& elementPath)
{
    const QString count = XPath(fileName, QStringLiteral("count(%1/*)").arg(elementPath));
    QStringList names;
    // XPath positions start at 1: a count of "3" asks for *[1] to *[3]; "<invalid>" gives toInt 0
    // and no names.
    for (int i = 1; i <= count.toInt(); ++i)
        names << XPath(fileName, QStringLiteral("name(%1/*[%2])").arg(elementPath).arg(i));
    return names;
}

QByteArray Canonical(const QString& fileName)
{
    return RunXmlLint({QStringLiteral("--c14n"), fileName}, {0}).value_or(QByteArray());
}

} // namespace qmtest
