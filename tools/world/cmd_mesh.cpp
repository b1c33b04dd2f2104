// mesh: one chunk's built mesh, as the game builds it from the chunk and its neighbours.
//
//   mesh SEED CX CZ [--world-dir DIR] --out FILE
#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "blocks/block_types.h"
#include "blocks/texture_mapper.h"
#include "platform/core/files.h"
#include "platform/noise/noise.h"
#include "render/chunk.h"
#include "save/save_data_manager.h"
#include "world/chunk_data_manager.h"
#include "world/commands.h"

namespace oak::tools {
namespace {

// Loads a chunk outside the game, meshes it and writes the result as one flat binary file. Parsing
// fills a shared MeshArgs, then the callback runs RunMesh, which drives a ChunkDataManager until
// the chunk is loaded, builds the mesh and passes it to Serialize. The order of writes in
// Serialize is the file format, so this help text must change with it.
constexpr const char* kLayout =
    "Output, little-endian, in buffer order:\n"
    "  u32 V (vertex count), u32 I (index count),\n"
    "  V positions (3 x f32: chunk-local block corners, x and z 0..16, y 0..256),\n"
    "  V normals (3 x f32), V uvs (2 x f32, atlas cell units),\n"
    "  V colours (4 bytes r, g, b, a; a = light 0..15), I indices (u32, three per triangle).\n";

struct MeshArgs {
  int32_t seed = 0;
  int32_t cx = 0, cz = 0;
  std::string worldDir;
  std::string out;
};

class LittleEndianWriter {
 public:
  // Shifting takes the low byte first whatever the host's byte order: 0x01020304 is stored as 04
  // 03 02 01.
  void U32(uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes.push_back(char((v >> (8 * i)) & 0xFF));
  }
  void F32(float f) { U32(std::bit_cast<uint32_t>(f)); }
  void Byte(uint8_t b) { bytes.push_back(char(b)); }
  std::string bytes;
};

std::string Serialize(const ChunkMesh& mesh) {
  LittleEndianWriter w;
  // 36 bytes a vertex: position 12, normal 12, uv 8, colour 4. The 8 is the two counts.
  w.bytes.reserve(8 + mesh.vertexCount() * 36 + mesh.indices.size() * 4);
  // Readers find each array's start from V alone, so every per-vertex array must hold exactly V
  // entries.
  w.U32(uint32_t(mesh.vertexCount()));
  w.U32(uint32_t(mesh.indices.size()));
  for (const auto& p : mesh.positions) w.F32(p.x), w.F32(p.y), w.F32(p.z);
  for (const auto& n : mesh.normals) w.F32(n.x), w.F32(n.y), w.F32(n.z);
  for (const auto& uv : mesh.uv0) w.F32(uv.x), w.F32(uv.y);
  for (const Rgba8 c : mesh.colors) w.Byte(c.r), w.Byte(c.g), w.Byte(c.b), w.Byte(c.a);
  for (const uint32_t i : mesh.indices) w.U32(i);
  // A member is not moved implicitly on return; without the move the whole buffer would be copied.
  return std::move(w.bytes);
}

void RunMesh(const MeshArgs& args) {
  // Declared before the manager, which gets its raw pointer, so it is destroyed after it. Stays
  // null without --world-dir.
  std::unique_ptr<SaveDataManager> saves;
  if (!args.worldDir.empty()) saves = SaveDataManager::ForWorldFolder(args.worldDir);
  const Vec2i position(args.cx, args.cz);
  ChunkDataManager manager(args.seed, nullptr, saves.get());
  // Details of a queued chunk load in the first Update after its neighbours have terrain,
  // so two rounds suffice; the bound only guards against a manager that never finishes.
  int rounds = 0;
  while (!manager.Load(position)) {
    // Allows 16 updates; a 17th failed Load throws, before any output is written.
    if (++rounds > 16) throw std::runtime_error("Chunk " + ToString(position) + " did not finish loading");
    manager.Update();
  }
  const TextureMapper mapper;
  Chunk chunk;
  chunk.position = position;
  chunk.Build(manager, mapper);
  WriteFileAtomically(args.out, Serialize(chunk.mesh));
}

}  // namespace

void AddMeshCommand(CLI::App& app) {
  // The options write into these fields during parsing, after this function has returned; the
  // callback's copy of the pointer keeps them alive.
  auto args = std::make_shared<MeshArgs>();
  CLI::App* cmd =
      app.add_subcommand("mesh", "Write one chunk's built mesh (positions, normals, uvs, colours, indices)");
  cmd->add_option("SEED", args->seed, "World seed (32-bit)")->required();
  cmd->add_option("CX", args->cx, "Chunk x")->required()->check(ChunkInsideBorder());
  cmd->add_option("CZ", args->cz, "Chunk z")->required()->check(ChunkInsideBorder());
  cmd->add_option("--world-dir", args->worldDir, "World folder whose saved changes are replayed (R.{x}.{z}.bin)");
  cmd->add_option("--out", args->out, "Output file")->required();
  cmd->footer(kLayout);
  cmd->callback([args] { RunMesh(*args); });
}

}  // namespace oak::tools
