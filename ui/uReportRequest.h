#pragma once

/// Asks for a new report: sends "report requested" (2042) through the message hub,
/// then marks the action "GenerateReport" planned, so the scheduler rebuilds the
/// preview with the current settings.
void RequestReport();
