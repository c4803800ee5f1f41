#pragma once

#include "engine/uMessages.h"

#include <algorithm>
#include <initializer_list>
#include <vector>

/// Records the numbers the message hub delivers while it lives.
class TRecordingHub : public IReceiveMessages {
public:
    TRecordingHub() { Messenger().AddReceiver(this); }
    ~TRecordingHub() override { Messenger().RemoveReceiver(this); }
    TRecordingHub(const TRecordingHub&) = delete;
    TRecordingHub& operator=(const TRecordingHub&) = delete;
    void OnMessage(const TMsgInfo& AMsg) override { Msgs.push_back(AMsg.Msg); }

    /// How often the number came.
    [[nodiscard]] int Count(int AMsg) const { return int(std::count(Msgs.begin(), Msgs.end(), AMsg)); }
    /// The received numbers that are among the given ones, in order.
    [[nodiscard]] std::vector<int> Only(std::initializer_list<int> AMsgs) const
    {
        std::vector<int> result;
        for (const int msg : Msgs)
            if (std::find(AMsgs.begin(), AMsgs.end(), msg) != AMsgs.end())
                result.push_back(msg);
        return result;
    }

    std::vector<int> Msgs;
};
