// Fuzzes the picture interpreter: any bytes as a picture, with any extent up to their length,
// on every display kind, with a small and a large stack reserve and in both fill contexts.
// The picture lies at the very end of its own heap block, so that AddressSanitizer sees any
// read beyond the extent; the adapter's registers and the memory around the shown video
// memory must come out untouched.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <span>

#include "display/raster.h"
#include "pc/machine.h"
#include "picture/picture.h"
#include "runtime/startup.h"

namespace {

using namespace tale;

struct AdapterState {
  pc::MachineKind kind;
  uint8_t mode, modeControl, colourSelect, crtcIndex;
  uint8_t crtc[pc::crtc::registerCount];
};

AdapterState adapterState(const pc::VideoAdapter& video) {
  AdapterState s{video.kind(),         video.mode(),      video.modeControl(),
                 video.colourSelect(), video.crtcIndex(), {}};
  for (size_t i = 0; i < pc::crtc::registerCount; ++i) s.crtc[i] = video.crtc(i);
  return s;
}

bool sameState(const AdapterState& a, const AdapterState& b) {
  return a.kind == b.kind && a.mode == b.mode && a.modeControl == b.modeControl &&
         a.colourSelect == b.colourSelect && a.crtcIndex == b.crtcIndex &&
         std::memcmp(a.crtc, b.crtc, sizeof a.crtc) == 0;
}

// The video memory that this machine does not show must stay clear: a write past either end
// of the shown memory would land at the near end of the other memory (the two lie side by
// side in the adapter, where AddressSanitizer cannot see between them), so both ends of it are
// looked at; the whole of it would cost most of each run.
bool unshownMemoryClear(const pc::VideoAdapter& video) {
  const bool pcjr = video.kind() == pc::MachineKind::pcjr;
  const pc::VideoLayout& unshown = pcjr ? pc::cgaMode4.layout : pc::pcjrMode9.layout;
  constexpr size_t reach = 256;
  for (size_t i = 0; i < reach; ++i) {
    if (video.read(unshown.segment, static_cast<uint16_t>(i)) != 0) return false;
    if (video.read(unshown.segment, static_cast<uint16_t>(unshown.memoryBytes - 1 - i)) != 0) {
      return false;
    }
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  const uint8_t options = data[0];
  const uint16_t extentChoice = static_cast<uint16_t>(data[1] | data[2] << 8);
  std::span<const uint8_t> bytes(data + 3, size - 3);
  const size_t extent = bytes.empty() ? 0 : extentChoice % (bytes.size() + 1);

  const display::DisplayProfile& profile =
      display::displayProfiles[options % display::displayProfiles.size()];
  const uint16_t reserve = (options & 0x04) ? uint16_t{0xF000} : runtime::minimumReserveSize;
  const auto context =
      (options & 0x08) ? runtime::FillContext::banner : runtime::FillContext::storyPicture;
  const uint16_t limitY = (options & 0x10) ? 200 : 136;
  const uint16_t originX = (options & 0x20) ? 8 : 0;

  // One machine of each kind for the process: the mode set below clears its video memory, and
  // nothing else of it is drawn on.
  static const std::unique_ptr<pc::Machine> machines[] = {
      std::make_unique<pc::Machine>(pc::MachineConfig{.kind = pc::MachineKind::cga}),
      std::make_unique<pc::Machine>(pc::MachineConfig{.kind = pc::MachineKind::pcjr})};
  pc::Machine* machine = machines[profile.machine == pc::MachineKind::pcjr ? 1 : 0].get();
  display::Raster raster(*machine);
  display::setUpDisplay(raster, profile);
  raster.setPictureOrigin(originX, 0);
  raster.setPictureClip(limitY);
  picture::PictureRenderer renderer(raster, reserve);
  const AdapterState before = adapterState(machine->video);

  // Exactly the extent's bytes, at the end of their block.
  std::unique_ptr<uint8_t[]> block(new uint8_t[extent == 0 ? 1 : extent]);
  if (extent > 0) std::memcpy(block.get(), bytes.data(), extent);
  const uint16_t end = renderer.drawPicture({block.get(), extent}, context);

  if (end > extent) std::abort();
  if (renderer.deepestSpanCount() > renderer.spanCapacity(context)) std::abort();
  if (!sameState(before, adapterState(machine->video))) std::abort();
  if (!unshownMemoryClear(machine->video)) std::abort();
  return 0;
}
