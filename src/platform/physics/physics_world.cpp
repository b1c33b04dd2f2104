/*
 * Keeps a set of box bodies and advances them through the block grid, and answers ray queries
 * against both. A step turns gathered force into velocity, clears the force, then sweeps the box
 * one axis at a time, writing the centre, velocity and grounded flag back to the body. A ray is
 * tested against the bodies first, and the nearest body hit then limits how far the grid is
 * walked. With no cell query installed, bodies move freely and rays can hit only bodies.
 */
#include "platform/physics/physics_world.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include <fmt/format.h>
#include <glm/geometric.hpp>

#include "platform/physics/detail/voxel_algorithms.h"

namespace oak::physics {
namespace {

detail::Box BoxAround(glm::dvec3 centre, glm::vec3 size) {
  const glm::dvec3 half = glm::dvec3(size) * 0.5;
  return {centre - half, centre + half};
}

void CheckDesc(const BodyDesc& desc) {
  if (desc.layer < 0 || desc.layer > 31) {
    throw std::invalid_argument(fmt::format("Body layer {} is outside 0..31", desc.layer));
  }
  // Written as a negated comparison so that NaN, which fails every comparison, is rejected too.
  if (!(desc.mass > 0) || !std::isfinite(desc.mass)) {
    throw std::invalid_argument(fmt::format("Body mass {} must be positive", desc.mass));
  }
  for (int i = 0; i < 3; ++i) {
    if (!(desc.size[i] > 0) || !std::isfinite(desc.size[i])) {
      throw std::invalid_argument(
          fmt::format("Body size ({}, {}, {}) must be positive", desc.size.x, desc.size.y, desc.size.z));
    }
  }
}

}  // namespace

PhysicsWorld::PhysicsWorld(PhysicsOptions options) : options_(options) {}

PhysicsWorld::~PhysicsWorld() = default;

Body& PhysicsWorld::CreateBody(const BodyDesc& desc) {
  CheckDesc(desc);
  // Body's constructor is private and open to this class as a friend, so std::make_unique could
  // not call it. Holding bodies by pointer keeps returned references valid when the vector grows.
  bodies_.push_back(std::unique_ptr<Body>(new Body(desc)));
  return *bodies_.back();
}

void PhysicsWorld::DestroyBody(Body& body) {
  std::erase_if(bodies_, [&](const std::unique_ptr<Body>& b) { return b.get() == &body; });
}

void PhysicsWorld::Step(float dt) {
  for (const auto& body : bodies_) {
    if (body->kinematic_) {
      // Dropped rather than kept, so forces added while kinematic do not burst out once the body
      // is simulated again.
      body->force_ = glm::vec3(0.0f);
      continue;
    }
    // Velocity changes before the move, so this step already travels at the new speed: force 10 on
    // mass 2 over 0.02 s adds 0.1.
    body->velocity_ += body->force_ / body->mass_ * dt;
    body->force_ = glm::vec3(0.0f);
    MoveBody(*body, dt);
  }
}

void PhysicsWorld::MoveBody(Body& body, double dt) const {
  const glm::dvec3 delta = glm::dvec3(body.velocity_) * dt;
  if (query_ == nullptr) {
    body.centre_ += delta;
    body.grounded_ = false;
    return;
  }
  const detail::VerticalBounds bounds{options_.minY, options_.maxY};
  // y first: a body landing on a floor settles before it slides, so the floor's cells never
  // sit in the sideways cross-section and nothing catches where cells or chunks meet.
  for (const int axis : {1, 0, 2}) {
    if (delta[axis] == 0) continue;
    // The box is rebuilt for each axis because the previous sweep may have moved the centre.
    const detail::AxisMove move =
        detail::SweepAxis(*query_, bounds, BoxAround(body.centre_, body.size_), axis, delta[axis]);
    body.centre_[axis] += move.moved;
    if (move.blocked) body.velocity_[axis] = 0;
  }
  body.grounded_ = detail::RestsOnCell(*query_, bounds, BoxAround(body.centre_, body.size_));
}

std::optional<RaycastHit> PhysicsWorld::Raycast(glm::vec3 origin, glm::vec3 direction, float maxDistance,
                                                uint32_t layerMask) const {
  const glm::dvec3 o(origin);
  glm::dvec3 d(direction);
  const double length = glm::length(d);
  if (!(length > 0) || !std::isfinite(length)) return std::nullopt;
  d /= length;
  // An infinite distance becomes 1024 here; a negative or NaN one fails the next test.
  const double reach = std::min(double(maxDistance), double(kMaxRayLength));
  if (!(reach >= 0)) return std::nullopt;

  std::optional<RaycastHit> best = RaycastBodies(o, d, reach, layerMask);
  if (query_ != nullptr && (layerMask & (1u << kBlockLayer)) != 0) {
    const double blockReach = best ? double(best->distance) : reach;
    const detail::VerticalBounds bounds{options_.minY, options_.maxY};
    if (const auto grid = detail::CastGridRay(*query_, bounds, o, d, blockReach)) {
      // At equal distance the block wins over the body.
      if (!best || grid->distance <= best->distance) {
        best = RaycastHit{glm::vec3(grid->point), glm::vec3(grid->normal), float(grid->distance), nullptr, grid->cell};
      }
    }
  }
  return best;
}

std::optional<RaycastHit> PhysicsWorld::RaycastBodies(glm::dvec3 origin, glm::dvec3 direction, double maxDistance,
                                                      uint32_t layerMask) const {
  std::optional<RaycastHit> best;
  for (const auto& body : bodies_) {
    if ((layerMask & (1u << body->layer_)) == 0) continue;
    // Each hit shortens the reach for the bodies after it, so a later hit can replace the best
    // without comparing distances.
    const double reach = best ? double(best->distance) : maxDistance;
    const auto hit = detail::CastBoxRay(BoxAround(body->centre_, body->size_), origin, direction, reach);
    if (!hit) continue;
    best = RaycastHit{glm::vec3(origin + direction * hit->distance), glm::vec3(hit->normal), float(hit->distance),
                      body.get(), Vec3i()};
  }
  return best;
}

}  // namespace oak::physics
