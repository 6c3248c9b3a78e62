/*
 * Draws a widget tree into an image and saves it as a PNG. The image takes its size from the
 * root's frame; a recursive walk then moves the port's origin to each widget, lets it draw itself
 * and goes on to its visible children. The built-in drawing picks a look by the widget's host kind
 * and reads texts, check states and scroll positions from data interfaces on the same widget. All
 * drawing state lives in the port, so every step of the walk saves and restores it.
 */
#include "host/graphics/GraphicsPort.h"
#include "host/ui/UITest.h"
#include "host/ui/WidgetData.h"
#include "host/ui/Widgets.h"

#include <algorithm>
#include <cmath>

namespace host {

namespace {

struct RGB {
    PMReal r, g, b;
};
constexpr RGB kWindowFill{0.93, 0.93, 0.93};
constexpr RGB kFieldFill{1, 1, 1};
constexpr RGB kButtonFill{0.85, 0.85, 0.85};
// Also fills the thumb of a scroll bar.
constexpr RGB kPressedFill{0.65, 0.65, 0.65};
constexpr RGB kBorder{0.45, 0.45, 0.45};
constexpr RGB kText{0, 0, 0};
constexpr RGB kDisabledText{0.55, 0.55, 0.55};
constexpr RGB kSelection{0.70, 0.80, 1.0};

// Password bullets: one filled circle per character, from 6 points in,
// 8 points apart, on the field's middle line.
constexpr PMReal kBulletStart = 6, kBulletStep = 8, kBulletRadius = 2.5;

void colour(IGraphicsPort& port, RGB c) { port.setrgbcolor(c.r, c.g, c.b); }

// The fill comes first so that the border stays on top of it.
void box(IGraphicsPort& port, const PMRect& r, RGB fill, bool border = true) {
    colour(port, fill);
    port.fillrect(r);
    if (!border) return;
    colour(port, kBorder);
    port.setlinewidth(1);
    port.strokerect(r);
}

// The text's baseline lies 4 points below the middle, so a height of 20 puts it at 14. With
// `centred` the passed x is replaced: a 30 point text in an 80 point frame starts at 25, and one
// wider than the frame starts at 2. The font must be selected before textwidth measures.
void label(IGraphicsPort& port, const IControlView* w, PMReal x, PMReal height, bool centred = false) {
    InterfacePtr<ITextControlData> data(w, kTextControlDataIID);
    if (!data) return;
    const std::string s = data->GetString().GetUTF8String();
    if (s.empty()) return;
    colour(port, w->IsEnabled() ? kText : kDisabledText);
    port.selectfont(11);
    if (centred) x = std::max(2.0, (w->GetFrame().Width() - port.textwidth(s)) / 2);
    port.showtext(x, height / 2 + 4, s);
}

// Only the character count is used, never the text. Drawing stops at the first bullet that would
// cross the right edge: a width of 40 fits four, at 6, 14, 22 and 30, as the fifth would reach
// 40.5.
void bullets(IGraphicsPort& port, const IControlView* w, PMReal width, PMReal height) {
    InterfacePtr<ITextControlData> data(w, kTextControlDataIID);
    const int count = data ? data->GetString().CharCount() : 0;
    colour(port, w->IsEnabled() ? kText : kDisabledText);
    port.newpath();
    for (int i = 0; i < count; ++i) {
        const PMReal x = kBulletStart + kBulletStep * i;
        if (x + kBulletRadius > width) break;
        port.circlepath({x, height / 2}, kBulletRadius);
    }
    port.fill();
}

// Moving the origin lets Draw work from 0,0, and the nested clips keep a child inside all its
// parents. Children come after their parent and so paint over it. Visibility is tested for
// children only, so a hidden root is still drawn.
void drawTree(const IControlView* w, IGraphicsPort& port) {
    port.gsave();
    const PMRect f = w->GetFrame();
    port.translate(f.left, f.top);
    port.cliprect({0, 0, f.Width(), f.Height()});
    const_cast<IControlView*>(w)->Draw(port);
    InterfacePtr<IPanelControlData> children(w, kPanelControlDataIID);
    for (int i = 0; children && i < children->Length(); ++i) {
        const IControlView* c = children->GetWidget(i);
        if (c->IsVisible()) drawTree(c, port);
    }
    port.grestore();
}

}  // namespace

// The order of the tests matters: a password box is also an edit box, so it must be caught first
// or its text would be shown. Kinds without a branch, such as plain groups and splitters, paint
// nothing and let their parent show through.
void CControlView::Draw(IGraphicsPort& port) {
    const PMReal w = fFrame.Width(), h = fFrame.Height();
    const PMRect r{0, 0, w, h};
    if (WidgetUtils::IsKind(this, kDialogBoss) || WidgetUtils::IsKind(this, kPanelBoss)) {
        box(port, r, kWindowFill);
    } else if (WidgetUtils::IsKind(this, kPasswordEditBoxWidgetBoss)) {
        box(port, r, kFieldFill);
        bullets(port, this, w, h);
    } else if (WidgetUtils::IsKind(this, kEditBoxWidgetBoss) || WidgetUtils::IsKind(this, kDropDownListWidgetBoss)) {
        box(port, r, kFieldFill);
        label(port, this, 4, h);
        if (WidgetUtils::IsKind(this, kDropDownListWidgetBoss)) {
            colour(port, kText);
            port.newpath();
            port.moveto(w - 12, h / 2 - 2);
            port.lineto(w - 4, h / 2 - 2);
            port.lineto(w - 8, h / 2 + 3);
            port.closepath();
            port.fill();
        }
    } else if (WidgetUtils::IsKind(this, kButtonWidgetBoss)) {
        box(port, r, fHilited ? kPressedFill : kButtonFill);
        label(port, this, 0, h, true);
    } else if (WidgetUtils::IsKind(this, kCheckBoxWidgetBoss)) {
        // A 12 point square, centred vertically: in a height of 20 it runs from 4 to 16. Selected
        // fills a 6 by 6 square in it, mixed a flat bar 2 high.
        const PMRect mark{2, (h - 12) / 2, 14, (h - 12) / 2 + 12};
        box(port, mark, kFieldFill);
        InterfacePtr<ITriStateControlData> tri(this, kTriStateControlDataIID);
        colour(port, kText);
        if (tri && tri->IsSelected()) port.fillrect({5, mark.top + 3, 11, mark.top + 9});
        if (tri && tri->IsUnknown()) port.fillrect({5, mark.top + 5, 11, mark.top + 7});
        label(port, this, 20, h);
    } else if (WidgetUtils::IsKind(this, kTreeExpanderWidgetBoss)) {
        InterfacePtr<ITriStateControlData> tri(this, kTriStateControlDataIID);
        colour(port, kText);
        port.newpath();
        if (tri && tri->IsSelected()) {  // expanded: pointing down
            port.moveto(w / 2 - 4, h / 2 - 2);
            port.lineto(w / 2 + 4, h / 2 - 2);
            port.lineto(w / 2, h / 2 + 3);
        } else {
            port.moveto(w / 2 - 2, h / 2 - 4);
            port.lineto(w / 2 + 3, h / 2);
            port.lineto(w / 2 - 2, h / 2 + 4);
        }
        port.closepath();
        port.fill();
    } else if (WidgetUtils::IsKind(this, kTreeViewWidgetBoss)) {
        box(port, r, kFieldFill);
    } else if (WidgetUtils::IsKind(this, kTreeNodeWidgetBoss)) {
        if (fHilited) box(port, r, kSelection, false);
    } else if (WidgetUtils::IsKind(this, kScrollBarWidgetBoss)) {
        box(port, r, kButtonFill);
        InterfacePtr<ICounterControlData> counter(this, kCounterControlDataIID);
        // An empty range draws no thumb, which also keeps the division below from dividing by
        // zero.
        if (counter && counter->GetMaximum() > counter->GetMinimum()) {
            const PMReal t = PMReal(counter->GetValue() - counter->GetMinimum()) /
                             (counter->GetMaximum() - counter->GetMinimum());
            // The 16 point thumb travels over the rest of the height: at 25 of 0 to 100 in a
            // height of 116 it starts at 25. A bar shorter than the thumb keeps it at 0.
            const PMReal y = t * std::max(0.0, h - 16);
            box(port, {1, y, w - 1, y + 16}, kPressedFill, false);
        }
    } else if (WidgetUtils::IsKind(this, kStaticTextWidgetBoss)) {
        label(port, this, 0, h);
    }
}

// Paints nothing itself; drawTree still draws the children.
void DVControlView::Draw(IGraphicsPort&) {}

namespace UIRender {
bool WritePNG(const IControlView* root, const std::string& path, std::string& error) {
    if (!root) {
        error = "no widget";
        return false;
    }
    const PMRect f = root->GetFrame();
    GraphicsImage image(static_cast<int>(std::lround(f.Width())), static_cast<int>(std::lround(f.Height())));
    image.Port().gsave();
    // Cancels the translation drawTree makes for the root: a window at 100,50 is moved by -100,-50
    // here and back there, so it starts at the image's corner.
    image.Port().translate(-f.left, -f.top);  // the window's own position is off the picture
    drawTree(root, image.Port());
    image.Port().grestore();
    return image.WritePNG(path, error);
}
}  // namespace UIRender

}  // namespace host
