// Checks over every window of the whole shell at once: nothing is a stand-in, each
// embedded form sits in its host, the hint table names real controls, every control
// path is sound, and every German text has its English entry.
#include "ShellFixture.h"

#include "engine/uUser.h"
#include "ui/uFormAccess.h"
#include "ui/uHints.h"
#include "ui/uStandInForms.h"

#include <QSet>

namespace {

class AllFormsTest : public qmtest::TShellTest {
protected:
    void SetUp() override
    {
        TShellTest::SetUp();
        // A German start: the start-up registers the windows' texts as German texts.
        MakeShellIn(lngDe);
    }
};

TEST_F(AllFormsTest, NoFormIsAStandIn)
{
    QStringList standIns;
    for (QWidget* form : AllForms())
        if (IsStandIn(form))
            standIns.append(form->objectName());
    EXPECT_TRUE(standIns.isEmpty()) << "stand-ins left: " << qPrintable(standIns.join(u", "));
}

TEST_F(AllFormsTest, EachFormIsAWindowOrShownInItsHost)
{
    for (QWidget* form : AllForms()) {
        SCOPED_TRACE(qPrintable(form->objectName()));
        if (QWidget* host = FormParentFor(form->objectName())) {
            EXPECT_EQ(form->parentWidget(), host);
            EXPECT_FALSE(form->isWindow());
            EXPECT_TRUE(form->isVisibleTo(host));
        } else {
            EXPECT_TRUE(form->isWindow());
        }
    }
}

TEST_F(AllFormsTest, EveryHintedControlNameIsAControlOfSomeForm)
{
    const QList<QWidget*> forms = AllForms();
    QStringList missing;
    for (const QString& name : HintControlNames()) {
        const bool found = std::any_of(forms.begin(), forms.end(), [&](QWidget* form) {
            return form->findChild<QWidget*>(name) != nullptr;
        });
        if (!found)
            missing.append(name);
    }
    EXPECT_TRUE(missing.isEmpty()) << qPrintable(missing.join(u", "));
}

TEST_F(AllFormsTest, NoControlPathIsEmptyOrShared)
{
    const QStringList problems = ControlPathProblems(ControlRoots());
    EXPECT_TRUE(problems.isEmpty()) << qPrintable(problems.join(u"\n"));
}

TEST_F(AllFormsTest, EveryRegisteredGermanTextHasAnEnglishEntry)
{
    // The German dictionary holds every registered text, the harvested texts of the
    // windows among them (the start-up registers them).
    const QHash<QString, QString>& german = LanguageManager().Dict(lngDe);
    const QHash<QString, QString>& english = LanguageManager().Dict(lngEn);
    ASSERT_FALSE(english.isEmpty());
    QStringList missing;
    for (auto it = german.begin(); it != german.end(); ++it)
        if (!english.contains(it.key()))
            missing.append(it.key());
    missing.sort();
    EXPECT_TRUE(missing.isEmpty()) << qPrintable(missing.join(u"\n"));
}

} // namespace
