#pragma once
// A stand-in instrument with one client on its port.

#include <gtest/gtest.h>

#include <memory>

#include "tests/tools/PtyClient.h"
#include "tools/sim/StandInInstrument.h"

namespace sim_test {

class StandInFixture : public ::testing::Test {
 protected:
  void Start(sim::InstrumentMemory memory, sim::FaultPlan faults = {}) {
    instrument_ = std::make_unique<sim::StandInInstrument>(std::move(memory), std::move(faults));
    client_ = std::make_unique<PtyClient>(instrument_->DevicePath());
  }

  sim::StandInInstrument& Instrument() { return *instrument_; }
  PtyClient& Client() { return *client_; }

 private:
  std::unique_ptr<sim::StandInInstrument> instrument_;
  // Declared last, so the client is destroyed before the instrument.
  std::unique_ptr<PtyClient> client_;
};

}  // namespace sim_test
