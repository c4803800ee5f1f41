#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// The hint table: the status line's explanation of the control under the mouse,
// keyed by the control's objectName. Several names share one text; names compare
// exactly (case-sensitive). The texts are German and pass through the translation
// manager when shown.

/// Registers every text of the table with the translation manager. Called once at
/// start, after the translation manager exists and before the translation table is
/// read.
void LoadHintTexts();

/// The row of the hint table that lists the control name, or none.
[[nodiscard]] std::optional<int> HintIndexForControl(const QString& AControlName);

/// Every control name of the table, row by row.
[[nodiscard]] QStringList HintControlNames();

/// The text of the row in the current language; no row (or a row outside the
/// table) gives the empty text.
[[nodiscard]] QString HintText(std::optional<int> AIndex);
