#include "app/RunStats.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include <fstream>
#include <numeric>
#include <sstream>

#include "core/Numbers.h"
#include "core/Renderer.h"

namespace ch {

namespace {
double wallNow() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}
std::string ms(double seconds) { return formatFixed(seconds * 1000.0, 2); }
}  // namespace

RunStats::RunStats() : wallStart_(wallNow()), cpuStart_(cpuSeconds()) {}

void RunStats::drawn(long framesDrawn) {
    if (firstPicture_ < 0 && framesDrawn > 0) firstPicture_ = wallNow() - wallStart_;
}

double RunStats::cpuSeconds() {
    timespec t{};
    if (clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t) != 0) return 0;
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

double RunStats::percentile(std::vector<double> values, double p) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const double rank = std::ceil(p / 100.0 * double(values.size()));
    const size_t i = static_cast<size_t>(std::clamp(rank, 1.0, double(values.size()))) - 1;
    return values[i];
}

MemoryUse RunStats::parseStatus(const std::string& statusText) {
    MemoryUse m;
    std::istringstream in(statusText);
    std::string key;
    std::string value;
    while (in >> key >> value) {
        if (key == "RssAnon:") m.anonKiB = parseInteger(value).value_or(-1);
        if (key == "RssFile:") m.fileKiB = parseInteger(value).value_or(-1);
        in.ignore(256, '\n');
    }
    return m;
}

MemoryUse RunStats::current() {
    std::ifstream f("/proc/self/status");
    std::stringstream text;
    text << f.rdbuf();
    return parseStatus(text.str());
}

std::string RunStats::report(const RenderStats& last, long framesDrawn) const {
    const double wall = wallNow() - wallStart_;
    const double cpu = cpuSeconds() - cpuStart_;
    const double mean = frames_.empty() ? 0 : std::accumulate(frames_.begin(), frames_.end(), 0.0) / double(frames_.size());
    const MemoryUse mem = current();
    std::ostringstream o;
    o << "frames " << frames_.size() << ", drawn " << framesDrawn << ", fps "
      << formatNumber(std::round(frames_.size() / std::max(wall, 1e-9) * 10) / 10) << "; frame ms mean " << ms(mean)
      << " p50 " << ms(percentile(frames_, 50)) << " p95 " << ms(percentile(frames_, 95)) << " p99 "
      << ms(percentile(frames_, 99)) << " worst " << ms(frames_.empty() ? 0 : *std::max_element(frames_.begin(), frames_.end()))
      << "; last frame " << last.drawCalls << " draw calls, " << last.triangles << " triangles; RssAnon "
      << mem.anonKiB / 1024 << " MiB, RssFile " << mem.fileKiB / 1024 << " MiB; CPU "
      << formatNumber(std::round(cpu / std::max(wall, 1e-9) * 100) / 100) << " cores over "
      << formatNumber(std::round(wall * 10) / 10) << " s; first picture " << ms(std::max(firstPicture_, 0.0)) << " ms";
    return o.str();
}

}  // namespace ch
