// Manual check of the UI layer's look, not run by CTest: draws every widget with
// scripted pointers (one thumb on each joystick, a finger on the jump button) in a real
// window and writes a screenshot. Run under Xvfb:
//   xvfb-run -a -s "-screen 0 1280x720x24" build/.../oak_ui_demo shot.png

#include <cstdio>
#include <stdexcept>
#include <vector>

#include <GL/gl.h>
#include <SDL.h>
#include <stb/stb_image_write.h>

#include "platform/ui/controls.h"
#include "platform/ui/ui_layer.h"
#include "platform/ui/widgets.h"

namespace {

using namespace oak;
using namespace oak::ui;

// Needs a current GL context and w * h * 4 bytes in rgba, since GL reads that many without
// checking. The first row of the data becomes the bottom of the texture (t = 0). The filters are
// set because the default minifying filter wants mipmaps, and without them the texture would be
// incomplete.
GLuint MakeTexture(int w, int h, const std::vector<uint8_t>& rgba) {
  GLuint tex = 0;
  glGenTextures(1, &tex);
  glBindTexture(GL_TEXTURE_2D, tex);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  return tex;
}

// An 8 x 8 atlas of 16-pixel cells, each a two-tone grey checker so tints show.
GLuint MakeAtlas() {
  std::vector<uint8_t> px(128 * 128 * 4);
  for (int y = 0; y < 128; ++y) {
    for (int x = 0; x < 128; ++x) {
      // Squares of 4 x 4 pixels, so a 16-pixel cell shows four by four of them. At (5, 2) the sum
      // is 1 + 0 = 1, which is odd and gives 235.
      uint8_t v = ((x / 4 + y / 4) % 2) ? 235 : 190;
      uint8_t* p = &px[size_t(y * 128 + x) * 4];
      p[0] = p[1] = p[2] = v;
      p[3] = 255;
    }
  }
  return MakeTexture(128, 128, px);
}

// A map of 64 pixels with the first 31 white: three full rows and seven pixels of the fourth. 31 /
// 64 is about 48%, the figure drawn beside it in Screens.
GLuint MakeLoadingMap() {
  std::vector<uint8_t> px(8 * 8 * 4, 0);
  for (int i = 0; i < 31; ++i) {
    uint8_t* p = &px[size_t(i) * 4];
    p[0] = p[1] = p[2] = 255;
  }
  // Alpha is set for the whole map, so the pixels not yet white are opaque black rather than
  // transparent.
  for (int i = 0; i < 64; ++i) px[size_t(i) * 4 + 3] = 255;
  return MakeTexture(8, 8, px);
}

// Holds what must survive from frame to frame: the controls with their holds, and the values that
// the sliders and the text field edit through pointers. One Demo therefore serves the whole run,
// and both of its methods belong between BeginFrame and EndFrame.
struct Demo {
  Joystick move, look;
  HoldButton jump;
  TapButton place, remove, pause;
  ImageSlot slots[9];
  float walk = 3000, run = 7000, camera = 5;
  std::string worldName = "My world";

  void Controls(UiLayer& ui, TextureHandle atlas) {
    move.Update(ui, Anchor::BottomLeft, {190, 190});
    look.Update(ui, Anchor::BottomRight, {-190, 190});
    // The centre falls on pixel (1280 - 370, 720 - 230) = (910, 490), where main puts the third
    // finger; moving the button means moving that finger too.
    jump.Update(ui, {Anchor::BottomRight, {-370, 230}, {110, 110}},
                {.icon = Icon::ArrowUp, .label = "Jump", .round = true});
    place.Update(ui, {Anchor::Right, {-80, 70}, {90, 90}}, {.icon = Icon::Plus});
    remove.Update(ui, {Anchor::Right, {-80, -40}, {90, 90}}, {.icon = Icon::Minus});
    pause.Update(ui, {Anchor::TopRight, {-55, -55}, {70, 70}}, {.icon = Icon::Pause});
    const glm::vec4 tints[9] = {{0.55f, 0.85f, 0.35f, 1}, {0.6f, 0.42f, 0.3f, 1},  {0.6f, 0.6f, 0.6f, 1},
                                {0.45f, 0.45f, 0.45f, 1}, {0.8f, 0.65f, 0.4f, 1},  {0.5f, 0.38f, 0.25f, 1},
                                {1.0f, 0.9f, 0.5f, 1},    {0.3f, 0.65f, 0.25f, 1}, {1, 1, 1, 1}};
    for (int i = 0; i < 9; ++i) {
      // Picks one of the atlas's eight columns. The ninth slot wraps round to column 0 but is
      // marked empty. With v counted from the bottom, 0.875 is the start of the top row.
      float cell = float(i % 8) * 0.125f;
      // Centres run from -256 to 256 in steps of 64, so the fifth slot sits in the middle and
      // slots 60 wide leave gaps of 4.
      slots[i].Update(ui, {Anchor::Bottom, {-256.0f + 64.0f * float(i), 48}, {60, 60}},
                      {.texture = atlas,
                       .uv = UvRect::FromBottomUp(cell, 0.875f, 0.125f, 0.125f),
                       .tint = tints[i],
                       .empty = i == 8,
                       .selected = i == 2});
    }
  }

  void Screens(UiLayer& ui, TextureHandle map) {
    Text(ui, {Anchor::TopLeft, {16, -20}, {0, 0}}, "Seed 1234567  chunks 64 / 64  rebuilds 0",
         {.size = 16, .align = Align::Left});
    Text(ui, {Anchor::Top, {0, -40}, {0, 0}}, "隐私政策", {.size = 40});
    Image(ui, map, {Anchor::TopLeft, {90, -130}, {128, 128}});
    Text(ui, {Anchor::TopLeft, {90, -215}, {0, 0}}, "48%", {.size = 24});
    // ImGui takes a label that starts with ## as an identifier and doesn't show it, so the title
    // is drawn as separate text. The widgets up to EndPanel belong to this panel.
    BeginPanel(ui, "##pause", {Anchor::Centre, {0, 30}, {480, 330}});
    Text(ui, {Anchor::Centre, {0, 170}, {0, 0}}, "Paused", {.size = 30});
    Text(ui, {Anchor::Centre, {-170, 110}, {100, 40}}, "Walking", {.align = Align::Left});
    Slider(ui, "##walk", {Anchor::Centre, {60, 110}, {300, 40}}, &walk, 500, 10000);
    Text(ui, {Anchor::Centre, {-170, 60}, {100, 40}}, "Running", {.align = Align::Left});
    Slider(ui, "##run", {Anchor::Centre, {60, 60}, {300, 40}}, &run, 500, 20000);
    Text(ui, {Anchor::Centre, {-170, 10}, {100, 40}}, "Look", {.align = Align::Left});
    Slider(ui, "##look", {Anchor::Centre, {60, 10}, {300, 40}}, &camera, 1, 20, "%.1f");
    TextField(ui, "##world", {Anchor::Centre, {0, -45}, {400, 40}}, &worldName, "World name");
    Button(ui, "Leave to menu", {Anchor::Centre, {0, -100}, {240, 48}});
    EndPanel();
  }
};

// A finger that is down. Pass pressed as true only in its first frame, because a hold starts on
// that flag and continues on down alone.
Pointer Finger(int64_t id, glm::vec2 at, bool pressed) {
  Pointer p;
  p.id = id;
  p.position = at;
  p.down = true;
  p.pressedThisFrame = pressed;
  return p;
}

}  // namespace

int main(int argc, char** argv) {
  const char* out = argc > 1 ? argv[1] : "ui_demo.png";
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "SDL: %s\n", SDL_GetError());
    return 1;
  }
  // SDL reads these attributes when it creates the window and context, so they have to be set
  // first.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_Window* window = SDL_CreateWindow("ui demo", 0, 0, 1280, 720, SDL_WINDOW_OPENGL);
  SDL_GLContext gl = window ? SDL_GL_CreateContext(window) : nullptr;
  if (gl == nullptr) {
    std::fprintf(stderr, "SDL: %s\n", SDL_GetError());
    return 1;
  }
  {
    // The inner block destroys the layer before the GL context is deleted below. The Chinese
    // heading drawn in Screens must be listed here, since only the CJK glyphs of the given texts
    // are baked into the font.
    auto ui = UiLayer::CreateForWindow(window, gl, {.cjkTexts = {"隐私政策"}});
    GLuint atlas = MakeAtlas();
    GLuint map = MakeLoadingMap();
    Demo demo;
    // Frame 0 shows the screen untouched, so ImGui knows its windows before a finger lands. Frame
    // 1 presses, frames 2 and 3 hold the thumbs off centre, and frame 3 is the one saved.
    for (int frame = 0; frame < 4; ++frame) {
      SDL_Event e;
      while (SDL_PollEvent(&e)) ui->ProcessEvent(e);
      bool first = frame == 1;
      std::vector<Pointer> pointers;
      if (frame >= 1) {
        // The thumb lands on the stick's centre (190, 530) and then moves 50 pixels right and 50
        // up; the second thumb moves 60 straight down.
        pointers.push_back(Finger(1, frame == 1 ? glm::vec2(190, 530) : glm::vec2(240, 480), first));
        pointers.push_back(Finger(2, frame == 1 ? glm::vec2(1090, 530) : glm::vec2(1090, 590), first));
        pointers.push_back(Finger(3, {910, 490}, first));
      }
      ui->BeginFrame(1.0f / 60, pointers);
      demo.Controls(*ui, atlas);
      demo.Screens(*ui, map);
      ui->EndFrame();
      glViewport(0, 0, 1280, 720);
      glClearColor(0.45f, 0.66f, 0.92f, 1);
      glClear(GL_COLOR_BUFFER_BIT);
      glEnable(GL_SCISSOR_TEST);
      // Paints the lower 300 rows as ground, since GL counts from the bottom. The scissor test is
      // switched off again afterwards, or it would limit the next frame's sky to this strip.
      glScissor(0, 0, 1280, 300);
      glClearColor(0.32f, 0.52f, 0.25f, 1);
      glClear(GL_COLOR_BUFFER_BIT);
      glDisable(GL_SCISSOR_TEST);
      ui->Render();
      if (frame == 3) {
        // Read before the swap, after which the back buffer's contents are undefined. GL delivers
        // the bottom row first, hence the flip for the PNG. A row is 1280 * 4 bytes, a multiple of
        // GL's default alignment of 4, so no padding slips in.
        std::vector<uint8_t> px(1280 * 720 * 4);
        glReadPixels(0, 0, 1280, 720, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
        stbi_flip_vertically_on_write(1);
        stbi_write_png(out, 1280, 720, 4, px.data(), 1280 * 4);
      }
      SDL_GL_SwapWindow(window);
    }
    std::printf("joysticks: move (%.2f, %.2f) look (%.2f, %.2f); jump held %d\n", demo.move.direction().x,
                demo.move.direction().y, demo.look.direction().x, demo.look.direction().y, demo.jump.held());
  }
  SDL_GL_DeleteContext(gl);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
