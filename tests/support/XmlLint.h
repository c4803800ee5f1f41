#pragma once

#include <QString>
#include <QStringList>

// Reads written XML files with an independent tool (xmllint), so tests check what
// another program sees rather than what the writer believes it wrote.

namespace qmtest {

/// What xmllint finds at the XPath in the file (its string value); "<invalid>"
/// when the file is not well-formed.
[[nodiscard]] QString XPath(const QString& fileName, const QString& path);

/// The names of the element's child elements, in document order.
[[nodiscard]] QStringList ChildNames(const QString& fileName, const QString& elementPath);

/// The canonical form (xmllint --c14n) of the file; empty when it fails.
[[nodiscard]] QByteArray Canonical(const QString& fileName);

} // namespace qmtest
