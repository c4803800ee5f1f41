/*
 * Runs outside programs (soffice, chromium, pdftotext) as child processes and turns what they
 * write into something a test can check: a PDF path or the PDF's laid-out text. Run waits for a
 * program and turns a failed start, a timeout or a non-zero exit into a gtest failure. WithLocale
 * builds the environment each program sees. Both conversions give their program a profile folder
 * under the output folder, which also serves as HOME. Afterwards they check that the expected PDF
 * exists, so an empty text is the only failure signal callers get.
 */
#include "support/OutsideReaders.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QUrl>

#include <gtest/gtest.h>

namespace qmtest {

namespace {

/// Runs the program to its end (at most two minutes); false, with a test failure
/// naming the program and what it said, when it could not run or failed.
bool Run(const QString& program, const QStringList& arguments, const QProcessEnvironment& environment)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    // Merged channels, so the text read on failure holds both standard output and standard error.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForStarted()) {
        ADD_FAILURE() << program.toStdString() << " did not start: is it installed (scripts/install-deps)?";
        return false;
    }
    // 120000 ms is the two minutes; on a timeout the process is killed and waited for before the
    // failure is reported.
    if (!process.waitForFinished(120000)) {
        process.kill();
        process.waitForFinished();
        ADD_FAILURE() << program.toStdString() << " did not finish in two minutes";
        return false;
    }
    // Both the status and the code are checked, so a crash fails even when its exit code reads 0.
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        ADD_FAILURE() << program.toStdString() << " failed: " << process.readAll().toStdString();
        return false;
    }
    return true;
}

QProcessEnvironment WithLocale(const QString& locale, const QString& home)
{
    // Starts from the current environment, so PATH and the rest stay; only LANG, LC_ALL and HOME
    // are replaced.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LANG"), locale);
    environment.insert(QStringLiteral("LC_ALL"), locale);
    environment.insert(QStringLiteral("HOME"), home);
    return environment;
}

} // namespace

QString OpenInOfficeAsPdf(const QString& fileName, const QString& outDir, const QString& locale)
{
    // LibreOffice takes its user installation as a file URL, hence QUrl::fromLocalFile on the
    // profile path.
    const QString profile = QDir(outDir).absoluteFilePath(QStringLiteral("office-profile"));
    const QStringList arguments{
        QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(profile).toString(),
        QStringLiteral("--headless"),
        QStringLiteral("--norestore"),
        QStringLiteral("--convert-to"),
        QStringLiteral("pdf"),
        QStringLiteral("--outdir"),
        outDir,
        fileName,
    };
    if (!Run(QStringLiteral("soffice"), arguments, WithLocale(locale, profile)))
        return {};
    // LibreOffice names its output after the input's complete base name, so "report.v2.xls" gives
    // "report.v2.pdf" in outDir.
    const QString pdf = QDir(outDir).absoluteFilePath(QFileInfo(fileName).completeBaseName() + ".pdf");
    if (!QFileInfo::exists(pdf)) {
        ADD_FAILURE() << "LibreOffice wrote no PDF for " << fileName.toStdString();
        return {};
    }
    return pdf;
}

QString PrintWithChromium(const QString& htmlFile, const QString& outDir, const QString& language)
{
    const QString profile = QDir(outDir).absoluteFilePath(QStringLiteral("chromium-profile"));
    const QString pdf = QDir(outDir).absoluteFilePath(QFileInfo(htmlFile).completeBaseName() + ".pdf");
    // The closed network here: no background connections, no component updates.
    const QStringList arguments{
        QStringLiteral("--headless"),
        QStringLiteral("--no-sandbox"),
        QStringLiteral("--disable-gpu"),
        QStringLiteral("--disable-quic"),
        QStringLiteral("--no-first-run"),
        QStringLiteral("--disable-background-networking"),
        QStringLiteral("--disable-component-update"),
        QStringLiteral("--disable-sync"),
        QStringLiteral("--user-data-dir=") + profile,
        QStringLiteral("--lang=") + language,
        QStringLiteral("--no-pdf-header-footer"),
        QStringLiteral("--print-to-pdf=") + pdf,
        QUrl::fromLocalFile(QFileInfo(htmlFile).absoluteFilePath()).toString(),
    };
    // Only a language starting with "de" gets the German locale: "de" and "de-CH" give
    // de_DE.UTF-8, while "en-US" or "fr" give en_US.UTF-8.
    const QString locale = language.startsWith(QStringLiteral("de")) ? QStringLiteral("de_DE.UTF-8")
                                                                     : QStringLiteral("en_US.UTF-8");
    if (!Run(QStringLiteral("chromium"), arguments, WithLocale(locale, profile)))
        return {};
    if (!QFileInfo::exists(pdf)) {
        ADD_FAILURE() << "Chromium wrote no PDF for " << htmlFile.toStdString();
        return {};
    }
    return pdf;
}

QString PdfLayoutText(const QString& pdfFile)
{
    QProcess process;
    process.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), QStringLiteral("-enc"),
                                                QStringLiteral("UTF-8"), pdfFile, QStringLiteral("-")});
    // The output file "-" sends the text to standard output. A program that does not start, or
    // runs past 60 seconds, makes waitForFinished false; that, or a non-zero exit code, gives an
    // empty text.
    if (!process.waitForFinished(60000) || process.exitCode() != 0) {
        ADD_FAILURE() << "pdftotext failed on " << pdfFile.toStdString();
        return {};
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}

} // namespace qmtest
