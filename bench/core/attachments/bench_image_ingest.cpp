// Image ingest of the largest images it accepts, beside QImage decoding the same file alone (the floor).
//  - ingest_png_50mp: a 10,000 x 5,000 PNG (the pixel limit).
//  - ingest_jpeg_25mib: a JPEG of noise just under 25 MiB (the size limit).
// Counters: "ratio" is the ingest's time over the floor's ("cpu_ratio" by CPU time); "peak_mib" and
// "floor_peak_mib" are the growth of the resident set while each runs, measured in a fresh run of this
// program.
#include "core/attachments/image_ingest.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryFile>

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>

using namespace quelta;

namespace {

QByteArray encode(const QImage& image, const char* format, int quality) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, format);
  writer.setQuality(quality);
  writer.write(image);
  return bytes;
}

const QByteArray& png50mp() {
  static const QByteArray bytes = [] {
    QImage image(10'000, 5'000, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
      auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
      for (int x = 0; x < image.width(); ++x)
        line[x] = qRgb((x / 8) & 0xFF, (y / 8) & 0xFF, ((x ^ y) / 4) & 0xFF);
    }
    return encode(image, "png", -1);
  }();
  return bytes;
}

QImage noise(int width, int height) {
  QRandomGenerator random(7);
  QImage image(width, height, QImage::Format_RGB32);
  for (int y = 0; y < height; ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < width; ++x)
      line[x] = random.generate() | 0xFF000000u;
  }
  return image;
}

// Noise at high quality, sized from a sample so that the file lands just under the limit.
const QByteArray& jpeg25mib() {
  static const QByteArray bytes = [] {
    const double perPixel = double(encode(noise(1000, 1000), "jpeg", 95).size()) / 1e6;
    double pixels = 0.97 * double(ImageIngest::kMaxBytes) / perPixel;
    for (;;) {
      const int width = int(std::sqrt(pixels * 4.0 / 3.0));
      QByteArray out = encode(noise(width, width * 3 / 4), "jpeg", 95);
      if (out.size() <= ImageIngest::kMaxBytes)
        return out;
      pixels *= 0.97;
    }
  }();
  return bytes;
}

long residentKib() {
  long pages = 0;
  long resident = 0;
  if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2)
      resident = 0;
    std::fclose(statm);
  }
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

long highWaterKib() {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly))
    return 0;
  for (const QByteArray& line : status.readAll().split('\n')) {
    if (line.startsWith("VmHWM:"))
      return line.mid(6).trimmed().split(' ').front().toLong();
  }
  return 0;
}

// The growth of the resident set while one ingest or one plain decode runs, in MiB. It is measured in a
// fresh run of this program, so that what earlier runs left mapped does not hide it (forking instead would
// copy the decoder threads' locks into the child).
double peakGrowthMib(const QByteArray& bytes, const char* mode) {
  QTemporaryFile file;
  if (!file.open() || file.write(bytes) != bytes.size())
    return -1;
  file.flush();
  QProcess child;
  child.start(QCoreApplication::applicationFilePath(),
              {QStringLiteral("--peak"), QString::fromLatin1(mode), file.fileName()});
  if (!child.waitForFinished(-1))
    return -1;
  bool ok = false;
  const double kib = child.readAllStandardOutput().trimmed().toDouble(&ok);
  return ok ? kib / 1024.0 : -1;
}

// The child side: reads the file, then prints the growth of the peak resident set in KiB.
int measurePeak(const QString& mode, const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    return 1;
  const QByteArray bytes = file.readAll();
  const long before = residentKib();
  if (mode == QStringLiteral("ingest"))
    benchmark::DoNotOptimize(ImageIngest::tryProcess(bytes));
  else
    benchmark::DoNotOptimize(QImage::fromData(bytes));
  // VmHWM belongs to this program's own memory map; getrusage's figure would carry over the peak of the
  // process that started it, which exec does not reset.
  std::printf("%ld\n", highWaterKib() - before);
  return 0;
}

struct Clocks {
  double wall = 0;
  double cpu = 0;  // of every thread of the process
};

Clocks now() {
  timespec cpu{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu);
  return {std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(),
          double(cpu.tv_sec) + double(cpu.tv_nsec) * 1e-9};
}

Clocks since(const Clocks& start) {
  const Clocks end = now();
  return {end.wall - start.wall, end.cpu - start.cpu};
}

// Each iteration times the floor and then the ingest, so that both see the same load. The floor decodes
// into the image of the decode before it, whose pages are mapped already: it counts decoding, as the ingest
// does (its frames are a few MiB). Decoding into fresh memory also counted the kernel mapping and zeroing
// 191 MiB (50 MP) or 82 MiB of new pages, half of the floor's time on a virtual machine, and a cost that
// grows with the load far more than decoding does, so the ratio read 0.5x loaded and 1.8x quiet for the
// same code. "ratio" is by the wall clock; "cpu_ratio" by the CPU time of all threads, which also counts
// the work the ingest hands to pool threads.
void runIngest(benchmark::State& state, const QByteArray& bytes) {
  QImage floorImage = QImage::fromData(bytes);
  Clocks floorTotal;
  Clocks ingestTotal;
  for (auto _ : state) {
    {
      QByteArray data = bytes;
      QBuffer buffer(&data);
      buffer.open(QIODevice::ReadOnly);
      QImageReader reader(&buffer);
      const Clocks start = now();
      benchmark::DoNotOptimize(reader.read(&floorImage));
      const Clocks floor = since(start);
      floorTotal.wall += floor.wall;
      floorTotal.cpu += floor.cpu;
    }
    const Clocks start = now();
    const auto tiers = ImageIngest::tryProcess(bytes);
    const Clocks ingest = since(start);
    ingestTotal.wall += ingest.wall;
    ingestTotal.cpu += ingest.cpu;
    if (!tiers)
      state.SkipWithError("the image was refused");
    state.SetIterationTime(ingest.wall);
  }
  state.counters["input_mib"] = double(bytes.size()) / (1024.0 * 1024.0);
  state.counters["floor_ms"] = floorTotal.wall * 1000.0 / double(state.iterations());
  state.counters["ratio"] = ingestTotal.wall / floorTotal.wall;
  state.counters["cpu_ratio"] = ingestTotal.cpu / floorTotal.cpu;
  state.counters["peak_mib"] = peakGrowthMib(bytes, "ingest");
  state.counters["floor_peak_mib"] = peakGrowthMib(bytes, "floor");
}

void ingest_png_50mp(benchmark::State& state) {
  runIngest(state, png50mp());
}
void ingest_jpeg_25mib(benchmark::State& state) {
  runIngest(state, jpeg25mib());
}

BENCHMARK(ingest_png_50mp)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(2);
BENCHMARK(ingest_jpeg_25mib)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(2);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  // The floor decodes the whole image, which is beyond Qt's default allocation limit.
  QImageReader::setAllocationLimit(0);
  if (argc == 4 && QByteArray(argv[1]) == "--peak")
    return measurePeak(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
