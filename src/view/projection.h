// The view: turning, zooming, shifting and centring the scene, and the
// projection of a point to a pixel of the simulation screen.
#pragma once

#include <cstdint>

namespace kd {

struct AxisEnd { float X, Y, Z; };

struct ViewState {
  float Zoom = 1.0f;
  bool Perspective = false;
  int16_t RotationStep = 5;
  AxisEnd AxisEnds[6];  // +X, -X, +Y, -Y, +Z, -Z
};

extern ViewState View;

constexpr int16_t OffScreenColumn = 640, OffScreenRow = 480;  // OffScreenPlace

enum Axis { AxisX, AxisY, AxisZ };
enum ShiftDirection { ShiftLeft, ShiftRight, ShiftUp, ShiftDown };

void ResetAxisEnds();
void RotatePair(float theta, float& p, float& q);
void TurnScene(Axis axis, int16_t degrees);
void ApplyShownPlane(uint8_t shownPlane);
void ZoomIn();
void ZoomOut();
void ShiftView(ShiftDirection direction);
void CentreView();
void ProjectPoint(float x, float y, float z, int16_t& column, int16_t& row);

}  // namespace kd
