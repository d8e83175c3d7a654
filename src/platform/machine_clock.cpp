// The emulated machine's clock of a run, kept by the backend: the window
// paces itself by it, headless the virtual clock follows it.
#include "platform/backend.h"
#include "platform/request_service.h"
#include "platform/system.h"

namespace kd {

namespace {

bool active = false;
bool paced = true;

}  // namespace

void BeginMachineWork() {
  active = true;
  CurrentBackend().BeginMachineWork();
}

// A charge may sleep for a while: Ctrl+Break and the speed keys are acted on
// right after it, also in the middle of a long step.
void ChargeMachineTime(double seconds) {
  if (!active) return;
  CurrentBackend().ChargeMachineTime(seconds, paced);
  ServicePendingRequests();
}

void ChargeMachineTime(double seconds, int times) {
  if (!active) return;
  CurrentBackend().ChargeMachineTimes(seconds, paced, times);
  ServicePendingRequests();
}

void EndMachineWork() {
  if (!active) return;
  active = false;
  CurrentBackend().EndMachineWork(paced);
  ServicePendingRequests();
}

bool MachineWorkActive() { return active; }

bool MachineWorkShownAsItGoes() { return !CurrentBackend().IsHeadless(); }

void SetMachinePaced(bool value) { paced = value; }

}  // namespace kd
