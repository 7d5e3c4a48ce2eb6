// A full render of a 4000 x 3000 RGB picture through the host library, as the
// command line runs one: prepare, start, the row exchanges of every pass, and
// finish. The look is the default with the flat texture preset; the picture
// is the demo sample at that size, once with its word as the selection and
// once with nothing selected (the whole image is the surface).
#include <benchmark/benchmark.h>

#include "demo.h"
#include "host/entry.h"
#include "hostlib/host.h"
#include "platform/clock.h"
#include "platform/remembered_store.h"
#include "settings_options.h"

namespace {

const int kWidth = 4000;
const int kHeight = 3000;

struct Sample {
    HostImage image;
    std::vector<uint8_t> selection;
};

const Sample& TheSample() {
    static Sample* sample = [] {
        Sample* s = new Sample();
        Picture picture;
        MakeDemoPicture(&picture, &s->selection, kWidth, kHeight);
        s->image.width = picture.width;
        s->image.height = picture.height;
        s->image.planes = picture.planes;
        s->image.pixels = std::move(picture.pixels);
        return s;
    }();
    return *sample;
}

void RenderOnce(benchmark::State& state, bool withSelection) {
    const Sample& sample = TheSample();
    UsePrivateStore(true);
    FilterSettings settings{};
    SetDefaultSettings(&settings);
    settings.texturePreset = 1;
    RederiveLightAngles(&settings);
    HostOptions options;
    options.mask = withSelection ? sample.selection.data() : nullptr;
    for (auto _ : state) {
        FixClock(1);
        HostSession* session = NewHostSession(ENTRYPOINT);
        SetHostParameters(session, &settings, (int32)sizeof settings);
        HostImage out;
        const int16 code = RunHostFilter(session, sample.image, options, &out);
        DeleteHostSession(session);
        if (code != 0 || out.pixels.size() != sample.image.pixels.size()) {
            state.SkipWithError("the render failed");
            break;
        }
        benchmark::DoNotOptimize(out.pixels.data());
    }
    state.SetItemsProcessed(state.iterations() * (int64_t)kWidth * kHeight);
}

void BM_RenderWordSelection(benchmark::State& state) {
    RenderOnce(state, true);
}
void BM_RenderWholeImage(benchmark::State& state) {
    RenderOnce(state, false);
}

BENCHMARK(BM_RenderWordSelection)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_RenderWholeImage)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
