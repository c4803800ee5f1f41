#pragma once

#include <QStringList>

namespace qmtest {

/// Loads the program's translations (resources/languages.xml) of the given German
/// texts, and only them, into the translation manager, so the table other tests
/// see stays as it was. Fails the test when one of them has no entry.
void LoadProgramTranslations(const QStringList& germanTexts);

} // namespace qmtest
