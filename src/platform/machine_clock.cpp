// The emulated machine's clock of a run, kept by the backend: the window
// paces itself by it, headless the virtual clock follows it.
#include "platform/backend.h"
#include "platform/platform_state.h"
#include "platform/request_service.h"
#include "platform/system.h"

namespace kd {

namespace {

MachineClockState& machineClock = Platform.MachineClock;

}  // namespace

void BeginMachineWork() {
  machineClock.Active = true;
  CurrentBackend().BeginMachineWork();
}

// A charge may sleep for a while: Ctrl+Break and the speed keys are acted on
// right after it, also in the middle of a long step.
void ChargeMachineTime(double seconds) {
  if (!machineClock.Active) return;
  CurrentBackend().ChargeMachineTime(seconds, machineClock.Paced);
  ServicePendingRequests();
}

void ChargeMachineTime(double seconds, int times) {
  if (!machineClock.Active) return;
  CurrentBackend().ChargeMachineTimes(seconds, machineClock.Paced, times);
  ServicePendingRequests();
}

void EndMachineWork() {
  if (!machineClock.Active) return;
  machineClock.Active = false;
  CurrentBackend().EndMachineWork(machineClock.Paced);
  ServicePendingRequests();
}

bool MachineWorkActive() { return machineClock.Active; }

bool MachineWorkShownAsItGoes() { return !CurrentBackend().IsHeadless(); }

void SetMachinePaced(bool value) { machineClock.Paced = value; }

}  // namespace kd
