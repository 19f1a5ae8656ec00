// The tests' scripted Interaction is the platform's (platform/ui/ScriptedInteraction.h);
// these names keep the tests reading as before.
#pragma once

#include "platform/ui/ScriptedInteraction.h"

namespace testsupport {

using ScriptedInteraction = ui::ScriptedInteraction;
using RecordedMessage = ui::RecordedMessage;
using RecordedInput = ui::RecordedInput;
using RecordedPreview = ui::RecordedPreview;

}  // namespace testsupport
