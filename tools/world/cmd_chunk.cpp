// chunk, heights, map and bench: one chunk's blocks or highest-block map at a chosen stage,
// a top-down picture of an area, and the cost of terrain generation.
//
//   chunk SEED CX CZ --stage terrain|details|loaded [--world-dir DIR] --out FILE
//       65,536 block ids in [x][y][z] order, z fastest: index = (x * 256 + y) * 16 + z.
//   heights SEED CX CZ [--world-dir DIR]
//       the 16 x 16 highest-block map after details, [x][z] order, z fastest, one line.
//   map SEED --center CX CZ --radius R --out FILE.png
//   bench --seed S --chunks N
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>
#include <stb/stb_image_write.h>

#include "blocks/block_types.h"
#include "platform/core/files.h"
#include "platform/noise/noise.h"
#include "save/save_data_manager.h"
#include "world/chunk_data.h"
#include "world/commands.h"
#include "world/structure.h"
#include "world/terrain.h"

namespace oak::tools {
namespace {

// The stages build on each other. BuildChunk treats Details and Loaded alike; what sets Loaded
// apart is the store of saved changes that OpenWorldFolder returns for it.
enum class Stage { Terrain, Details, Loaded };

std::unique_ptr<ChunkData> TerrainChunk(const SeededNoise& noise, Vec2i position,
                                        const ChunkChangeStore* changes = nullptr) {
  auto chunk = std::make_unique<ChunkData>(position, noise, changes);
  chunk->LoadTerrain();
  return chunk;
}

// Details need the four orthogonal neighbours to have terrain, as in the game.
void LoadDetails(ChunkData& chunk, const SeededNoise& noise, const ChunkChangeStore* changes) {
  // The y of a chunk position holds its z, so front is z + 1 and back is z - 1. CollectMap passes
  // its neighbours in the same order of front, left, back and right. These four get terrain
  // without details and are freed on return, so nothing may use them afterwards.
  auto front = TerrainChunk(noise, chunk.position + Vec2i(0, 1), changes);
  auto left = TerrainChunk(noise, chunk.position + Vec2i(-1, 0), changes);
  auto back = TerrainChunk(noise, chunk.position + Vec2i(0, -1), changes);
  auto right = TerrainChunk(noise, chunk.position + Vec2i(1, 0), changes);
  chunk.StartDetailsLoading(front.get(), left.get(), back.get(), right.get());
}

// Saved changes are read only from a world folder given on the command line; without one
// there is no store and every chunk starts with an empty change list.
std::unique_ptr<SaveDataManager> OpenWorldFolder(Stage stage, const std::string& worldDir) {
  // A folder named together with another stage is ignored. The null result reaches the chunk as a
  // null store through saves.get().
  return stage == Stage::Loaded ? SaveDataManager::ForWorldFolder(worldDir) : nullptr;
}

std::unique_ptr<ChunkData> BuildChunk(const SeededNoise& noise, const ChunkChangeStore* changes, Vec2i position,
                                      Stage stage) {
  auto chunk = TerrainChunk(noise, position, changes);
  if (stage != Stage::Terrain) LoadDetails(*chunk, noise, changes);
  return chunk;
}

// Shared by chunk and heights; heights has no options for stage and out and leaves them empty.
struct ChunkArgs {
  int32_t seed = 0;
  int32_t cx = 0, cz = 0;
  std::string stage;
  std::string worldDir;
  std::string out;
};

Stage ParseStage(const ChunkArgs& args) {
  if (args.stage == "terrain") return Stage::Terrain;
  if (args.stage == "details") return Stage::Details;
  // The option's IsMember check lets three names through, so whatever gets this far is "loaded".
  if (args.worldDir.empty()) throw UsageError("--stage loaded needs --world-dir DIR");
  return Stage::Loaded;
}

void RunChunk(const ChunkArgs& args) {
  const Stage stage = ParseStage(args);
  const SeededNoise noise(args.seed);
  // Noise and saves are declared before the chunk built from them, so they are destroyed after it.
  const auto saves = OpenWorldFolder(stage, args.worldDir);
  const auto chunk = BuildChunk(noise, saves.get(), {args.cx, args.cz}, stage);
  const BlockArray& blocks = chunk->GetBlocks();
  // The element count is passed as the byte count, which holds only while a block id is one byte
  // wide.
  WriteFileAtomically(args.out, std::string_view(reinterpret_cast<const char*>(blocks.data()), blocks.size()));
}

void RunHeights(const ChunkArgs& args) {
  // Naming a folder is what selects Loaded here, so OpenWorldFolder does not get that stage with
  // an empty path.
  const Stage stage = args.worldDir.empty() ? Stage::Details : Stage::Loaded;
  const SeededNoise noise(args.seed);
  const auto saves = OpenWorldFolder(stage, args.worldDir);
  const auto chunk = BuildChunk(noise, saves.get(), {args.cx, args.cz}, stage);
  // One line per x, its 16 numbers z = 0 ... 15: the map reads as a 16 x 16 grid.
  std::string text;
  for (size_t i = 0; i < chunk->highestNonAirBlock.size(); ++i) {
    // The blank goes in front of a number, except for the first in a row, so lines have no
    // trailing blank. Entries 0 to 15 fill the line x = 0 and entry 16 opens x = 1.
    fmt::format_to(std::back_inserter(text), "{}{}", i % 16 == 0 ? "" : " ", chunk->highestNonAirBlock[i]);
    if (i % 16 == 15) text += '\n';
  }
  std::fputs(text.c_str(), stdout);
}

void AddChunkCommand(CLI::App& app) {
  // Parsing happens after this function has returned. CLI11 then writes straight into these fields
  // and runs the callback, so the lambda shares ownership to keep them alive at the same address.
  auto args = std::make_shared<ChunkArgs>();
  CLI::App* cmd = app.add_subcommand("chunk", "Write one chunk's 65,536 block ids ([x][y][z], z fastest)");
  cmd->add_option("SEED", args->seed, "World seed (32-bit)")->required();
  cmd->add_option("CX", args->cx, "Chunk x")->required()->check(ChunkInsideBorder());
  cmd->add_option("CZ", args->cz, "Chunk z")->required()->check(ChunkInsideBorder());
  cmd->add_option("--stage", args->stage, "terrain, details (after structures) or loaded (and saved changes)")
      ->required()
      ->check(CLI::IsMember({"terrain", "details", "loaded"}));
  cmd->add_option("--world-dir", args->worldDir, "World folder holding R.{x}.{z}.bin (for --stage loaded)");
  cmd->add_option("--out", args->out, "Output file")->required();
  cmd->callback([args] { RunChunk(*args); });

  // A second object keeps the options of heights apart from those of chunk.
  auto hargs = std::make_shared<ChunkArgs>();
  CLI::App* heights = app.add_subcommand(
      "heights", "Print one chunk's 16 x 16 highest-block map: 16 lines (x = 0 ... 15) of 16 numbers (z = 0 ... 15)");
  heights->add_option("SEED", hargs->seed, "World seed (32-bit)")->required();
  heights->add_option("CX", hargs->cx, "Chunk x")->required()->check(ChunkInsideBorder());
  heights->add_option("CZ", hargs->cz, "Chunk z")->required()->check(ChunkInsideBorder());
  heights->add_option("--world-dir", hargs->worldDir, "World folder whose saved changes are replayed");
  heights->callback([hargs] { RunHeights(*hargs); });
}

// ---- map ----

struct Rgb {
  uint8_t r, g, b;
};

Rgb BlockColour(BlockId id) {
  switch (id) {
    case BlockTypes::GRASS: return {96, 160, 64};
    case BlockTypes::DIRT: return {134, 96, 67};
    case BlockTypes::BEDROCK: return {40, 40, 40};
    case BlockTypes::COBBLESTONE: return {110, 110, 110};
    case BlockTypes::LOG_OAK: return {102, 81, 50};
    case BlockTypes::PLANKS_OAK: return {162, 130, 78};
    case BlockTypes::LEAVES_OAK: return {48, 110, 36};
    case BlockTypes::GLOWSTONE: return {250, 220, 120};
    case BlockTypes::COAL: return {50, 50, 50};
    case BlockTypes::IRON: return {200, 170, 150};
    case BlockTypes::GOLD: return {240, 210, 60};
    case BlockTypes::DIAMOND: return {90, 220, 220};
    case BlockTypes::AIR: return {0, 0, 0};
    // An id without its own case also ends up here, so a new block type looks like stone until it
    // is given a colour.
    default: return {128, 128, 128};  // stone and the stone-like blocks
  }
}

// The map keeps every column's top block and height first, then draws: relief needs the
// neighbours' heights across chunk borders.
struct MapArgs {
  int32_t seed = 0;
  // CX, then CZ. RunMap reads both by index and relies on expected(2) in AddMapCommand for their
  // presence.
  std::vector<int32_t> center;
  int32_t radius = 0;
  std::string out;
  bool grid = false;
  bool legend = true;
};

// At the limit a map is 2 * 128 + 1 = 257 chunks wide, or 4112 pixels at 16 blocks per chunk.
constexpr int32_t kMaxMapRadius = 128;
constexpr Rgb kTreeColour{20, 70, 20};
constexpr Rgb kWellColour{40, 110, 230};
constexpr Rgb kCaveColour{230, 40, 40};
// Leaves 6 pixels above and below a line of text, which is 5 rows at scale 2: 6 + 10 + 6 = 22.
constexpr int kLegendHeight = 22;

// height and top are parallel arrays of width * width entries with x fastest: column (x, z) sits
// at z * width + x. A chunk's own height map runs z fastest, so the two must not be copied into
// each other directly.
struct MapColumns {
  int width = 0;
  std::vector<uint8_t> height;
  std::vector<BlockId> top;
  std::vector<std::pair<Vec2i, Structure::Type>> markers;  // map pixel, what stands there
};

void CollectChunk(const ChunkData& chunk, Vec2i origin, MapColumns& map) {
  // origin is the chunk with the lowest x and z on the map. With origin (-2, -2), the chunk at
  // (-1, 0) starts at pixel (16, 32).
  const int baseX = (chunk.position.x - origin.x) * kChunkSize;
  const int baseZ = (chunk.position.y - origin.y) * kChunkSize;
  for (int x = 0; x < kChunkSize; ++x) {
    for (int z = 0; z < kChunkSize; ++z) {
      const int top = chunk.Highest(x, z);
      const size_t i = size_t(baseZ + z) * size_t(map.width) + size_t(baseX + x);
      // A chunk is 256 blocks high, so its heights of 0 to 255 fit in a byte.
      map.height[i] = uint8_t(top);
      map.top[i] = chunk.GetBlock(x, top, z);
    }
  }
  // Structure positions are taken as local to the chunk and shifted to map pixels here.
  for (const auto& s : chunk.structures) map.markers.push_back({{baseX + s.position.x, baseZ + s.position.z}, s.type});
}

// Light from the north-west: a slope facing it is brighter, one facing away darker; higher
// ground is a little lighter overall.
Rgb Relief(Rgb c, const MapColumns& map, int px, int pz) {
  const auto h = [&](int x, int z) {
    // Clamping repeats the edge columns, so pixels on the border get a value without a read
    // outside the array.
    x = std::clamp(x, 0, map.width - 1);
    z = std::clamp(z, 0, map.width - 1);
    return float(map.height[size_t(z) * size_t(map.width) + size_t(x)]);
  };
  const float slope = (h(px - 1, pz - 1) - h(px + 1, pz + 1)) * 0.5f;
  // Flat ground at height 64 gets 0.85 and at height 114 gets 1.15. The clamp keeps steep places
  // from turning black or losing their colour.
  const float f = std::clamp(0.85f + (h(px, pz) - 64.0f) * 0.006f + slope * 0.12f, 0.35f, 1.45f);
  // f can be above 1, and a product such as 250 * 1.45 = 362.5 does not fit in a byte, so it is
  // capped before the conversion.
  auto channel = [f](uint8_t v) { return uint8_t(std::min(255.0f, float(v) * f)); };
  return {channel(c.r), channel(c.g), channel(c.b)};
}

// 3 x 5 pixel capitals for the legend, one row of three bits per line, top line first.
uint16_t Glyph(char c) {
  switch (c) {
    case 'A': return 0b010'101'111'101'101;
    case 'C': return 0b011'100'100'100'011;
    case 'D': return 0b110'101'101'101'110;
    case 'E': return 0b111'100'110'100'111;
    case 'G': return 0b011'100'101'101'011;
    case 'H': return 0b101'101'111'101'101;
    case 'I': return 0b111'010'010'010'111;
    case 'K': return 0b101'110'100'110'101;
    case 'L': return 0b100'100'100'100'111;
    case 'N': return 0b110'101'101'101'101;
    case 'R': return 0b110'101'110'101'101;
    case 'T': return 0b111'010'010'010'010;
    case 'U': return 0b101'101'101'101'111;
    case 'V': return 0b101'101'101'101'010;
    case 'W': return 0b101'101'111'111'101;
    // Characters without a case, such as the space in "GRID CHUNK", draw nothing but still take up
    // their width. A label with a new letter needs a new case.
    default: return 0;
  }
}

class Picture {
 public:
  Picture(int width, int height) : width_(width), height_(height), rgb_(size_t(width) * size_t(height) * 3) {}
  void Set(int x, int y, Rgb c) {
    // Markers near the edge and legends on narrow maps reach outside the picture. Dropping those
    // pixels here spares Fill, Write and DrawMarker their own checks.
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    uint8_t* p = &rgb_[(size_t(y) * size_t(width_) + size_t(x)) * 3];
    p[0] = c.r, p[1] = c.g, p[2] = c.b;
  }
  void Fill(int x, int y, int w, int h, Rgb c) {
    for (int j = y; j < y + h; ++j)
      for (int i = x; i < x + w; ++i) Set(i, j, c);
  }
  // Returns the x after the text.
  int Write(int x, int y, std::string_view text, Rgb c, int scale) {
    for (char ch : text) {
      // Bit 14 is the top left pixel and bit 0 the bottom right one, so row 1, column 2 reads bit
      // 14 - 3 - 2 = 9.
      const uint16_t g = Glyph(ch);
      for (int row = 0; row < 5; ++row)
        for (int col = 0; col < 3; ++col)
          if (g >> (14 - row * 3 - col) & 1) Fill(x + col * scale, y + row * scale, scale, scale, c);
      // Three columns of glyph and one of gap: at scale 2 a letter advances x by 8, and "TREE" by
      // 32.
      x += 4 * scale;
    }
    return x;
  }
  int width() const { return width_; }
  int height() const { return height_; }
  const uint8_t* data() const { return rgb_.data(); }

 private:
  int width_, height_;
  std::vector<uint8_t> rgb_;
};

void DrawMarker(Picture& picture, Vec2i at, Structure::Type type) {
  // The position is the marker's centre. A tree covers 3 x 3 pixels; the other two fill a 7 x 7
  // square first and then a 5 x 5 one inside it, which leaves a rim one pixel wide.
  switch (type) {
    case Structure::Type::OAK_TREE: picture.Fill(at.x - 1, at.y - 1, 3, 3, kTreeColour); break;
    case Structure::Type::WELL:
      picture.Fill(at.x - 3, at.y - 3, 7, 7, {255, 255, 255});
      picture.Fill(at.x - 2, at.y - 2, 5, 5, kWellColour);
      break;
    case Structure::Type::CAVE_ENTRANCE:
      picture.Fill(at.x - 3, at.y - 3, 7, 7, {0, 0, 0});
      picture.Fill(at.x - 2, at.y - 2, 5, 5, kCaveColour);
      break;
  }
}

void DrawLegend(Picture& picture, int top, bool grid) {
  picture.Fill(0, top, picture.width(), kLegendHeight, {24, 24, 24});
  int x = 6;
  const int y = top + 6;
  const std::pair<Structure::Type, std::string_view> entries[] = {
      {Structure::Type::OAK_TREE, "TREE"}, {Structure::Type::WELL, "WELL"}, {Structure::Type::CAVE_ENTRANCE, "CAVE"}};
  for (const auto& [type, label] : entries) {
    // A marker up to 7 wide fits between x and x + 6, centred on the 10 pixel text. For WELL x is
    // 58: the marker spans 58 to 64, the text runs from 68 to 100 and the next entry starts at
    // 110.
    DrawMarker(picture, {x + 3, y + 5}, type);
    x = picture.Write(x + 10, y, label, {230, 230, 230}, 2) + 10;
  }
  if (grid) picture.Write(x, y, "GRID CHUNK", {150, 150, 150}, 2);
}

MapColumns CollectMap(const MapArgs& args, Vec2i origin, int side) {
  // No change store is passed on in this function, so the map shows the generated world without
  // saved changes.
  const SeededNoise noise(args.seed);
  MapColumns map;
  map.width = side * kChunkSize;
  map.height.resize(size_t(map.width) * size_t(map.width));
  // Both arrays get their full size up front because CollectChunk writes by index, not by
  // appending.
  map.top.resize(map.height.size());
  std::map<Vec2i, std::unique_ptr<ChunkData>> terrain;
  auto get = [&](Vec2i p) -> ChunkData& {
    // A new position first gets a null pointer, which the next line fills. Chunks live behind
    // their own pointers, so the addresses taken for one StartDetailsLoading call stay valid while
    // the map grows.
    auto& slot = terrain[p];
    if (!slot) slot = TerrainChunk(noise, p);
    return *slot;
  };
  // Rows of chunks are generated in z order; terrain is kept only for the rows that the
  // current row's details need.
  for (int cz = origin.y; cz < origin.y + side; ++cz) {
    // Row cz needs terrain from rows cz - 1 to cz + 1, so anything older goes. This keeps memory
    // to about three rows of chunks however large the radius is.
    std::erase_if(terrain, [cz](const auto& entry) { return entry.first.y < cz - 1; });
    for (int cx = origin.x; cx < origin.x + side; ++cx) {
      // A fresh object: its neighbours must hold plain terrain, not a neighbour's details.
      auto chunk = TerrainChunk(noise, {cx, cz});
      chunk->StartDetailsLoading(&get({cx, cz + 1}), &get({cx - 1, cz}), &get({cx, cz - 1}), &get({cx + 1, cz}));
      CollectChunk(*chunk, origin, map);
    }
  }
  return map;
}

void RunMap(const MapArgs& args) {
  // Checked before anything is allocated, since the work and memory grow with the square of the
  // radius.
  if (args.radius < 0 || args.radius > kMaxMapRadius)
    throw UsageError(fmt::format("--radius must be 0 to {}", kMaxMapRadius));
  if (args.out.empty()) throw UsageError("--out FILE.png is required");
  // With centre (0, 0) and radius 2 the origin is (-2, -2) and side is 5, which gives a map of 80
  // x 80 pixels.
  const Vec2i origin(args.center[0] - args.radius, args.center[1] - args.radius);
  const int side = 2 * args.radius + 1;
  const MapColumns map = CollectMap(args, origin, side);
  Picture picture(map.width, map.width + (args.legend ? kLegendHeight : 0));
  for (int z = 0; z < map.width; ++z) {
    for (int x = 0; x < map.width; ++x) {
      const size_t i = size_t(z) * size_t(map.width) + size_t(x);
      Rgb c = Relief(BlockColour(map.top[i]), map, x, z);
      // The map starts on a chunk border, so multiples of kChunkSize are the first row or column
      // of a chunk. Halving comes after the relief, so the shading still shows along the lines.
      if (args.grid && (x % kChunkSize == 0 || z % kChunkSize == 0))
        c = {uint8_t(c.r / 2), uint8_t(c.g / 2), uint8_t(c.b / 2)};
      picture.Set(x, z, c);
    }
  }
  // Trees first, so the rarer wells and cave entrances are drawn over them.
  for (const auto& [at, type] : map.markers)
    if (type == Structure::Type::OAK_TREE) DrawMarker(picture, at, type);
  for (const auto& [at, type] : map.markers)
    if (type != Structure::Type::OAK_TREE) DrawMarker(picture, at, type);
  if (args.legend) DrawLegend(picture, map.width, args.grid);
  std::string png;
  // The encoder takes a plain function pointer, so the lambda captures nothing and gets the string
  // through context.
  auto append = [](void* context, void* data, int size) {
    static_cast<std::string*>(context)->append(static_cast<const char*>(data), size_t(size));
  };
  if (!stbi_write_png_to_func(append, &png, picture.width(), picture.height(), 3, picture.data(), picture.width() * 3))
    throw std::runtime_error("Could not encode " + args.out);
  WriteFileAtomically(args.out, png);
}

void AddMapCommand(CLI::App& app) {
  auto args = std::make_shared<MapArgs>();
  CLI::App* cmd = app.add_subcommand(
      "map",
      "Write a top-down PNG of an area: one pixel per column, coloured by its top block and shaded by relief, "
      "with trees (small dark squares), wells (blue) and cave entrances (red) marked, and a legend strip below");
  cmd->add_option("SEED", args->seed, "World seed (32-bit)")->required();
  cmd->add_option("--center", args->center, "Centre chunk CX CZ")->expected(2)->required()->check(ChunkInsideBorder());
  // The upper limit is not checked here but in RunMap, which throws a UsageError.
  cmd->add_option("--radius", args->radius, "Chunks on each side of the centre")->required();
  cmd->add_option("--out", args->out, "Output PNG file")->required();
  cmd->add_flag("--grid", args->grid, "Darken the chunk borders");
  // The leading exclamation mark makes the flag store false when given, so legend stays true
  // without it.
  cmd->add_flag("!--no-legend", args->legend, "Leave out the legend strip (the picture is then exactly the area)");
  cmd->callback([args] { RunMap(*args); });
}

// ---- bench ----

struct BenchArgs {
  int32_t seed = 0;
  int32_t chunks = 0;
};

struct Spread {
  double median, low, high;  // median and quartiles
};

// Takes a copy because it sorts. The list must not be empty, or size() - 1 would wrap around;
// RunBench ensures this by refusing fewer than one chunk.
Spread SpreadOf(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  auto at = [&v](double q) {
    // The quantile may fall between two entries and is then interpolated: for 1, 2, 3, 4 the lower
    // quartile is at position 0.75 and gives 1.75.
    const double pos = q * double(v.size() - 1);
    const size_t i = size_t(pos);
    return i + 1 < v.size() ? v[i] + (v[i + 1] - v[i]) * (pos - double(i)) : v[i];
  };
  return {at(0.5), at(0.25), at(0.75)};
}

double MillisecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// Nanoseconds per 3-D sample of a column of 64 cells at scale 0.1 (a cave pass), best of
// several rounds so that a busy machine shows less.
double ColumnSampleNanoseconds(const SeededNoise& noise, NoisePath path) {
  int32_t ys[64];
  float out[64];
  for (int n = 0; n < 64; ++n) ys[n] = n + 2;
  constexpr int kColumns = 2000;
  double best = 1e300;
  for (int round = 0; round < 5; ++round) {
    const auto start = std::chrono::steady_clock::now();
    for (int c = 0; c < kColumns; ++c) SampleNoise3DColumn(noise, 50000 + c, -5 - round, ys, 64, 0.1f, out, path);
    // Milliseconds times 1e6 are nanoseconds, shared among 2000 * 64 = 128000 samples: a round of
    // 1.28 ms means 10 ns each.
    best = std::min(best, MillisecondsSince(start) * 1e6 / (kColumns * 64.0));
  }
  return best;
}

// Terrain alone on every column path, the paths taking turns chunk by chunk so that a change
// in machine load falls on all of them alike; then the whole LoadTerrain on the widest path.
void RunBench(const BenchArgs& args) {
  if (args.chunks < 1) throw UsageError("--chunks needs N >= 1");
  const SeededNoise noise(args.seed);
  // Finds the smallest square that holds all the chunks. For 10 chunks side is 4, and chunk n = 5
  // lies at (1, 1).
  int side = 1;
  while (side * side < args.chunks) ++side;
  std::vector<NoisePath> paths;
  for (NoisePath path : kNoisePaths) {
    if (NoisePathAvailable(path)) paths.push_back(path);
  }
  std::vector<std::vector<double>> terrainMs(paths.size());
  size_t samples = 0;
  // One array is reused for all runs, which keeps its allocation out of the timings.
  auto blocks = std::make_unique<BlockArray>();
  for (int n = 0; n < args.chunks; ++n) {
    const Vec2i position(n % side, n / side);
    // An extra run that counts the samples through the pointer. It is kept outside the clock so
    // that counting does not slow the timed runs.
    GenerateTerrain(position, *blocks, CountingNoise<SimplexNoise>{SimplexNoise{noise}, &samples});
    for (size_t p = 0; p < paths.size(); ++p) {
      const auto start = std::chrono::steady_clock::now();
      GenerateTerrain(position, *blocks, noise, paths[p]);
      terrainMs[p].push_back(MillisecondsSince(start));
    }
  }
  const double samplesPerChunk = double(samples) / args.chunks;
  std::printf("terrain of %d chunks, %.0f 3-D samples per chunk\n", args.chunks, samplesPerChunk);
  for (size_t p = 0; p < paths.size(); ++p) {
    // The time per sample in terrain divides the whole generation time by the sample count, so it
    // includes work other than noise. The column figure times sampling alone, and the gap between
    // them hints at the rest.
    const Spread t = SpreadOf(terrainMs[p]);
    std::printf(
        "  %-8s terrain median %.3f ms/chunk (quartiles %.3f to %.3f), %.1f ns per 3-D sample in terrain, column sample %.1f ns\n",
        NoisePathName(paths[p]), t.median, t.low, t.high, t.median * 1e6 / samplesPerChunk,
        ColumnSampleNanoseconds(noise, paths[p]));
  }

  std::vector<double> ms;
  ms.reserve(size_t(args.chunks));
  for (int n = 0; n < args.chunks; ++n) {
    // Built before the clock starts and destroyed after it is read, so the time covers LoadTerrain
    // alone.
    ChunkData chunk(Vec2i(n % side, n / side), noise);
    const auto start = std::chrono::steady_clock::now();
    chunk.LoadTerrain();
    ms.push_back(MillisecondsSince(start));
  }
  // Adds up the measured loads, so it leaves out the time spent between them.
  double total = 0;
  for (double v : ms) total += v;
  std::printf("load terrain (%s, with the structure plan): chunks %d median %.3f ms/chunk total %.3f ms\n",
              NoisePathName(WidestNoisePath()), args.chunks, SpreadOf(ms).median, total);
}

void AddBenchCommand(CLI::App& app) {
  auto args = std::make_shared<BenchArgs>();
  CLI::App* cmd = app.add_subcommand(
      "bench", "Generate N chunks' terrain on every noise path side by side; print times per chunk and per sample");
  cmd->add_option("--seed", args->seed, "World seed (32-bit)")->required();
  cmd->add_option("--chunks", args->chunks, "Number of chunks")->required()->check(CLI::Range(1, kMaxBenchChunks));
  cmd->callback([args] { RunBench(*args); });
}

}  // namespace

// Registers the subcommands and runs none of them; the callback of the chosen one fires when app
// is parsed.
void AddChunkCommands(CLI::App& app) {
  AddChunkCommand(app);
  AddMapCommand(app);
  AddBenchCommand(app);
}

}  // namespace oak::tools
