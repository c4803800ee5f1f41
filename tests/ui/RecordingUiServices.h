#pragma once

#include "ui/UiServices.h"

#include <QDialog>
#include <QList>
#include <QPrintDialog>

#include <deque>
#include <functional>
#include <memory>

namespace qmtest {

/// One blocking call as the fake saw it.
struct TUiCall {
    /// "ShowInformation", "ShowWarning", "ShowError", "GetOpenFileName",
    /// "GetSaveFileName", "ChooseColor", "ShowModal", "ExecPrintDialog".
    QString Kind;
    /// The box text; the dialog's title; the modal dialog's objectName.
    QString Text;
    /// The file dialog's request; the modal dialog's shown content.
    TFileDialogRequest Request;
    QStringList Content;
};

/// A UiServices fake that records every call and answers from a script. Answers are
/// taken in order; when a queue is empty the fake cancels (no file, no colour,
/// Rejected, false).
class TRecordingUiServices final : public TUiServices {
public:
    QList<TUiCall> Calls;
    std::deque<std::optional<QString>> FileAnswers;
    std::deque<std::optional<QColor>> ColorAnswers;
    std::deque<int> ModalAnswers;
    std::deque<bool> PrintAnswers;
    /// Called with each dialog shown modally, before it is answered.
    std::function<void(QDialog&)> OnShowModal;
    /// Called with each print dialog shown, before it is answered.
    std::function<void(QPrintDialog&)> OnExecPrintDialog;

    void ShowInformation(QWidget*, const QString& AText) override
    {
        Calls.append({"ShowInformation", AText, {}, {}});
    }
    void ShowWarning(QWidget*, const QString& AText) override
    {
        Calls.append({"ShowWarning", AText, {}, {}});
    }
    void ShowError(QWidget*, const QString& AText) override { Calls.append({"ShowError", AText, {}, {}}); }
    std::optional<QString> GetOpenFileName(const TFileDialogRequest& ARequest) override
    {
        Calls.append({"GetOpenFileName", ARequest.Title, ARequest, {}});
        return Take(FileAnswers, std::optional<QString>());
    }
    std::optional<QString> GetSaveFileName(const TFileDialogRequest& ARequest) override
    {
        Calls.append({"GetSaveFileName", ARequest.Title, ARequest, {}});
        return Take(FileAnswers, std::optional<QString>());
    }
    std::optional<QColor> ChooseColor(QWidget*, const QColor& AInitial) override
    {
        Calls.append({"ChooseColor", AInitial.name(), {}, {}});
        return Take(ColorAnswers, std::optional<QColor>());
    }
    int ShowModal(QDialog& ADialog, const QStringList& AShownContent) override
    {
        Calls.append({"ShowModal", ADialog.objectName(), {}, AShownContent});
        if (OnShowModal)
            OnShowModal(ADialog);
        return Take(ModalAnswers, int(QDialog::Rejected));
    }
    bool ExecPrintDialog(QPrintDialog& ADialog) override
    {
        Calls.append({"ExecPrintDialog", ADialog.windowTitle(), {}, {}});
        if (OnExecPrintDialog)
            OnExecPrintDialog(ADialog);
        return Take(PrintAnswers, false);
    }

    /// The calls of one kind.
    [[nodiscard]] QList<TUiCall> CallsOf(const QString& AKind) const
    {
        QList<TUiCall> result;
        for (const TUiCall& call : Calls)
            if (call.Kind == AKind)
                result.append(call);
        return result;
    }

private:
    template <typename T> static T Take(std::deque<T>& AQueue, T AEmpty)
    {
        if (AQueue.empty())
            return AEmpty;
        // The answer is copied out before the guard removes it from the queue.
        struct TPopFront {
            std::deque<T>& Queue;
            ~TPopFront() { Queue.pop_front(); }
        } pop{AQueue};
        return AQueue.front();
    }
};

/// Installs a recording fake for its lifetime and restores the service before.
class TScopedRecordingUiServices {
public:
    TScopedRecordingUiServices()
    {
        auto fake = std::make_unique<TRecordingUiServices>();
        FFake = fake.get();
        FBefore = SetUiServices(std::move(fake));
    }
    ~TScopedRecordingUiServices() { SetUiServices(std::move(FBefore)); }
    TScopedRecordingUiServices(const TScopedRecordingUiServices&) = delete;
    TScopedRecordingUiServices& operator=(const TScopedRecordingUiServices&) = delete;

    TRecordingUiServices& operator*() const { return *FFake; }
    TRecordingUiServices* operator->() const { return FFake; }

private:
    TRecordingUiServices* FFake;
    std::unique_ptr<TUiServices> FBefore;
};

} // namespace qmtest
