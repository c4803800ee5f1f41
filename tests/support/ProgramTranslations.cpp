/*
 * Copies from the program's languages.xml only those Item elements whose lngDe text is one of the
 * given German texts into a new Translation document. It saves that document in a temporary folder
 * and loads it into the language manager.
 */
#include "support/ProgramTranslations.h"

#include "rtl/Translation.h"

#include <QTemporaryDir>

#include <pugixml.hpp>

#include <gtest/gtest.h>

namespace qmtest {

void LoadProgramTranslations(const QStringList& germanTexts)
{
    pugi::xml_document program;
    ASSERT_TRUE(program.load_file(QM_SOURCE_DIR "/resources/languages.xml"));
    pugi::xml_document subset;
    pugi::xml_node root = subset.append_child("Translation");
    // Each matched text is removed from missing, so what remains names the texts with no entry;
    // two Items with the same German text are both copied.
    QStringList missing = germanTexts;
    for (const pugi::xml_node item : program.child("Translation").children("Item")) {
        const QString german = QString::fromUtf8(item.child_value("lngDe"));
        if (germanTexts.contains(german)) {
            root.append_copy(item);
            missing.removeAll(german);
        }
    }
    EXPECT_TRUE(missing.isEmpty()) << missing.join(u'|').toStdString();
    QTemporaryDir dir;
    const QString fileName = dir.filePath(QStringLiteral("languages.xml"));
    ASSERT_TRUE(subset.save_file(fileName.toUtf8().constData()));
    // The file is loaded while dir still exists; dir is removed when the function returns.
    LanguageManager().Load(fileName);
}

} // namespace qmtest
