/*
 * Announces a report request, then plans the GenerateReport action.
 */
#include "ui/uReportRequest.h"

#include "engine/uActionHandler.h"
#include "engine/uMessages.h"

void RequestReport()
{
    Messenger().InformReceivers(msgReportRequested);
    ActionStates().GenerateReport().MarkAsPlanned();
}
