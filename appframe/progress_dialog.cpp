/*
 * Shows the state of a long operation through a text, an animated strip, a progress bar and the
 * taskbar, with a splash variant drawn over a picture. FXKProgressBase updates the widgets that
 * the FXKProgressDialog constructor makes and ignores a call whose widget is null. Image ownership
 * is split: the base owns the default strip it draws, a caller's strip is deleted only with
 * PROGRESSDIALOG_OWNS_STRIPS, and the splash picture only with SPLASH_OWNS_PICTURE. A strip is
 * detached from the animation widget before it is deleted, so that the widget keeps no dangling
 * pointer.
 */
#include "appframe/progress_dialog.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "appframe/app.h"
#include "appframe/dialog_texts.h"
#include "runtime/common/resources.h"

namespace FX {

namespace {

constexpr FXint kStripFrames = 12;
constexpr FXint kStripFrameSize = 32;

// Translates the dialog's own bits into FOX decorations. The remaining bits, such as
// PROGRESSDIALOG_NOCLOSE, stay out of the FXDialogBox options, where they could mean something
// else.
FXuint decorationsFor(FXuint options) {
    FXuint decor = 0;
    if (options & PROGRESSDIALOG_TITLE)
        decor |= DECOR_TITLE;
    if (options & PROGRESSDIALOG_BORDER)
        decor |= DECOR_BORDER;
    return decor;
}

void deleteImage(FXImage* image) {
    if (!image)
        return;
    image->destroy();
    delete image;
}

} // namespace

std::unique_ptr<FXKTaskbarProgress> createTaskbarProgress() { return std::make_unique<FXKTaskbarProgress>(); }

// ---- FXKProgressBase ----------------------------------------------------------------------

FXKProgressBase::FXKProgressBase(FXApp* app, FXuint options)
    : app_(app), options_(options), taskbar_(createTaskbarProgress()) {}

// Frees only the default strip. An owned caller's strip has to be dropped earlier, which the
// FXKProgressDialog destructor does.
FXKProgressBase::~FXKProgressBase() {
    if (animation_)
        animation_->setImage(nullptr, 0);
    deleteImage(defaultAnimation_);
    defaultAnimation_ = nullptr;
}

void FXKProgressBase::dropOwnedStrip() {
    FXImage* current = animation_ ? animation_->getImage() : nullptr;
    // The default strip is spared even when strips are owned, because the base keeps it for reuse
    // and deletes it in its destructor.
    if (current && current != defaultAnimation_ && (options_ & PROGRESSDIALOG_OWNS_STRIPS)) {
        animation_->setImage(nullptr, 0);
        deleteImage(current);
    }
}

void FXKProgressBase::setProgress(FXint value) {
    if (!progressBar_)
        return;
    taskbar_->setProgressValue(value);
    taskbar_->setProgressState(2);
    // The bar counts unsigned, so a negative value is raised to 0 first; -3 would otherwise become
    // a number above four billion.
    progressBar_->setProgress(FXuint(std::max(0, value)));
    progressBar_->show();
    progressBar_->raise();
    relayout();
}

// Unlike setProgress, this leaves the bar's value as it is.
void FXKProgressBase::showProgressBar() {
    if (!progressBar_)
        return;
    taskbar_->setProgressState(2);
    progressBar_->show();
    relayout();
}

void FXKProgressBase::hideProgressBar() {
    if (!progressBar_)
        return;
    taskbar_->setProgressState(0);
    progressBar_->hide();
    relayout();
}

void FXKProgressBase::setTitle(const FXWString&) {}

void FXKProgressBase::setText(const FXWString& text) {
    if (!textLabel_)
        return;
    textLabel_->setText(text.toUTF8());
    relayout();
}

void FXKProgressBase::setIcon(FXIcon* icon) { setWindowIcon(icon); }

// A null image asks for the default strip: it replaces a caller's strip or fills an empty widget.
// If the default is already showing, image stays null and the call ends without restarting it.
void FXKProgressBase::setAnimation(FXImage* image, FXint frameCount, FXint interval) {
    if (!animation_)
        return;
    FXImage* current = animation_->getImage();
    if (!image && (!current || current != defaultAnimation_)) {
        // Drawn on first need and kept, so switching back and forth does not build it again.
        if (!defaultAnimation_)
            defaultAnimation_ = createDefaultAnimation();
        image = defaultAnimation_;
    }
    // The equality test also protects an owned strip that is set a second time: dropOwnedStrip
    // would delete the very image about to be shown.
    if (!image || image == current)
        return;
    // Must come before setImage, because it finds the old strip by asking the widget for its
    // current image; afterwards it would find and delete the new one.
    dropOwnedStrip();
    animation_->show();
    animation_->setImage(image, frameCount);
    animation_->setInterval(interval);
    if (!animation_->isRunning())
        animation_->start();
    relayout();
}

// Twelve frames of a ring of twelve dots, the dot of the frame's number
// dark and the ones behind it fading.
FXImage* FXKProgressBase::createDefaultAnimation() {
    const FXint size = kStripFrameSize;
    // The frames lie side by side in one image of 384 by 32 pixels. With null pixel data,
    // IMAGE_OWNED makes FOX allocate the buffer that setPixel writes to.
    auto* strip = new FXImage(app_, nullptr, IMAGE_OWNED | IMAGE_KEEP, size * kStripFrames, size);
    for (FXint y = 0; y < size; ++y)
        for (FXint x = 0; x < size * kStripFrames; ++x)
            strip->setPixel(x, y, FXRGBA(0, 0, 0, 0));
    for (FXint frame = 0; frame < kStripFrames; ++frame) {
        for (FXint dot = 0; dot < kStripFrames; ++dot) {
            // Dot 0 is at the top and the numbers run clockwise. In frame 2, dot 3 has the angle
            // 90 degrees, so cx is 64 + 16 + 11 = 91 and cy is 16.
            const double angle = dot * 2.0 * M_PI / kStripFrames;
            const FXint cx = frame * size + size / 2 + FXint(std::lround(11 * std::sin(angle)));
            const FXint cy = size / 2 - FXint(std::lround(11 * std::cos(angle)));
            // Counts how many steps the dot lies behind the leading one; adding 12 keeps the
            // remainder from going negative. Frame 2 and dot 11 give (2 - 11 + 12) % 12 = 3, hence
            // alpha 255 - 120 = 135. From age 6 on the floor of 40 applies.
            const FXint age = (frame - dot + kStripFrames) % kStripFrames;
            const FXuint alpha = FXuint(std::max(40, 255 - age * 40));
            // Draws a 5 by 5 square without its corners. Centres lie between 5 and 27 within a
            // frame, so pixels reach from 3 to 29 and do not spill into the next frame.
            for (FXint dy = -2; dy <= 2; ++dy)
                for (FXint dx = -2; dx <= 2; ++dx)
                    if (dx * dx + dy * dy <= 5)
                        strip->setPixel(cx + dx, cy + dy, FXRGBA(33, 93, 198, alpha));
        }
    }
    strip->create();
    return strip;
}

// ---- FXKProgressDialog --------------------------------------------------------------------

FXDEFMAP(FXKProgressDialog)
FXKProgressDialogMap[] = {
    FXMAPFUNC(TK_SEL_CLOSE, 0, FXKProgressDialog::onClose),
};
FXIMPLEMENT(FXKProgressDialog, FXDialogBox, FXKProgressDialogMap, ARRAYNUMBER(FXKProgressDialogMap))

FXKProgressDialog::FXKProgressDialog(FXWindow* owner, const FXWString& title, FXuint options, FXint x,
                                     FXint y, FXint w, FXint h)
    : FXDialogBox(owner, title.toUTF8(), decorationsFor(options), x, y, w, h, 0, 0, 0, 0, 4, 4),
      FXKProgressBase(owner->getApp(), options) {
    // The owner must not be null, since its application is already read in the initializer list.
    const bool white = FXTheme::of(getApp()).getKind() == TK_THEME_WHITE;
    if (white) {
        setBackColor(kDialogWhite);
        takeHeaderTitleFont(this);
    }
    frame_ = new FXVerticalFrame(this, LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 0, 0, 10, 10, 10, 10, 4, 4);
    auto* row =
        new FXHorizontalFrame(frame_, LAYOUT_FILL_X | LAYOUT_FILL_Y | LAYOUT_CENTER_Y, 0, 0, 0, 0,
                              DEFAULT_SPACING, DEFAULT_SPACING, DEFAULT_SPACING, DEFAULT_SPACING, 4, 4);
    animation_ = new FXKIconAnimation(row, LAYOUT_CENTER_Y);
    animation_->hide();
    // The title doubles as the first text, until setText replaces it.
    textLabel_ = new FXLabel(row, title.toUTF8(), nullptr,
                             ICON_BEFORE_TEXT | JUSTIFY_LEFT | LAYOUT_FILL_X | LAYOUT_CENTER_Y, 0, 0, 0, 0, 2,
                             2, 2, 2);
    progressBar_ = new FXProgressBar(frame_, nullptr, 0, FRAME_SUNKEN | LAYOUT_FILL_X | LAYOUT_FIX_HEIGHT, 0,
                                     0, 0, 20, 2, 2, 2, 2);
    progressBar_->hide();
    if (white) {
        // FOX windows do not inherit the parent's background, so each one is coloured by itself.
        // The progress bar keeps its own colour.
        for (FXWindow* w : {static_cast<FXWindow*>(frame_), static_cast<FXWindow*>(row),
                            static_cast<FXWindow*>(animation_), static_cast<FXWindow*>(textLabel_)})
            w->setBackColor(kDialogWhite);
    }
}

// Runs here because animation_ is still alive; the base destructors delete the child windows
// later.
FXKProgressDialog::~FXKProgressDialog() { dropOwnedStrip(); }

void FXKProgressDialog::create() {
    // A strip set before creation is kept; otherwise the default one is put in.
    if (animation_ && !animation_->getImage())
        setAnimation(nullptr, 0, 0);
    FXDialogBox::create();
}

void FXKProgressDialog::recalc() {
    // Fonts are measured only once the window exists.
    if (id()) {
        FXint w = getDefaultWidth();
        FXint h = getDefaultHeight();
        // A hidden dialog takes exactly its default size, while a visible one only grows. Shown at
        // 300 by 120 and needing 340 by 100, it becomes 340 by 120.
        if (!shown()) {
            resize(w, h);
        } else if (w > width || h > height) {
            resize(std::max(w, width), std::max(h, height));
        }
    }
    FXDialogBox::recalc();
}

long FXKProgressDialog::onClose(FXObject* sender, FXSelector sel, void* ptr) {
    if (options_ & PROGRESSDIALOG_NOCLOSE)
        return 1;
    // The qualified call looks the message up in the FXDialogBox map; a plain handle would find
    // this method again and recurse without end.
    return FXDialogBox::handle(sender, sel, ptr);
}

// ---- FXKSplashDialog ----------------------------------------------------------------------

FXDEFMAP(FXKSplashDialog)
FXKSplashDialogMap[] = {
    FXMAPFUNC(SEL_PAINT, 0, FXKSplashDialog::onPaint),
};
FXIMPLEMENT(FXKSplashDialog, FXKProgressDialog, FXKSplashDialogMap, ARRAYNUMBER(FXKSplashDialogMap))

FXKSplashDialog::FXKSplashDialog(FXWindow* owner, const FXWString& title, FXImage* picture, FXuint options,
                                 FXuint pictureOptions)
    : FXKProgressDialog(owner, title, options, 0, 0, 0, 0),
      picture_(picture),
      pictureOptions_(pictureOptions) {
    changeWindowFlags(this, TK_FLAG_SPLASH | TK_FLAG_PAINT24, 0);
    setThickness(progressBar_, 10);
    // A label that fills the row would keep its left-justified text at the left edge, so the fill
    // hint has to go for centring to show.
    textLabel_->setLayoutHints((textLabel_->getLayoutHints() & ~FXuint(LAYOUT_FILL_X | LAYOUT_CENTER_X)) |
                               LAYOUT_CENTER_X);
    textLabel_->setTextColor(FXRGB(255, 255, 255));
}

FXKSplashDialog::~FXKSplashDialog() {
    if (pictureOptions_ & SPLASH_OWNS_PICTURE)
        deleteImage(picture_);
    picture_ = nullptr;
}

void FXKSplashDialog::create() {
    // The picture must be settled before the base is created, because the default size comes from
    // it. If the resource is absent or cannot be decoded, picture_ stays null and size and
    // painting fall back to a plain dialog.
    if (!picture_) {
        uint32_t size = 0;
        std::unique_ptr<char[]> data(load_resource_file("splash.png", &size));
        if (data) {
            picture_ = makePNGImage(getApp(), data.get(), size, TK_IMAGE_DEFAULT);
            if (picture_)
                pictureOptions_ |= SPLASH_OWNS_PICTURE;
        }
    }
    if (picture_)
        picture_->create();
    FXKProgressDialog::create();
}

void FXKSplashDialog::destroy() {
    // Clearing the pointer keeps the destructor from deleting the picture again and lets a later
    // create load splash.png. A borrowed picture stays in place.
    if (picture_ && (pictureOptions_ & SPLASH_OWNS_PICTURE)) {
        deleteImage(picture_);
        picture_ = nullptr;
    }
    FXKProgressDialog::destroy();
}

// An application of another class always allows the splash. When this answers false, both show
// methods return without any effect.
bool FXKSplashDialog::showAllowed() const {
    auto* app = dynamic_cast<FXKelvaneApp*>(getApp());
    return !app || app->isWatchdogEnabled();
}

void FXKSplashDialog::show() {
    if (showAllowed())
        FXKProgressDialog::show();
}

void FXKSplashDialog::show(FXuint placement) {
    if (showAllowed())
        FXKProgressDialog::show(placement);
}

FXint FXKSplashDialog::getDefaultWidth() {
    return picture_ ? picture_->getWidth() : FXKProgressDialog::getDefaultWidth();
}

FXint FXKSplashDialog::getDefaultHeight() {
    return picture_ ? picture_->getHeight() : FXKProgressDialog::getDefaultHeight();
}

// Puts the frame with the text and the bar along the bottom edge at full width: in a window 300
// high, a frame 60 high starts at y 240. The dirty flag is cleared by hand because the base
// layout, which would do it, is not called.
void FXKSplashDialog::layout() {
    if (FXWindow* first = getFirst()) {
        const FXint h = first->getHeightForWidth(width);
        first->position(0, height - h, width, h);
    }
    flags &= ~FLAG_DIRTY;
}

long FXKSplashDialog::onPaint(FXObject*, FXSelector, void* ptr) {
    return paintWindow(this, static_cast<FXEvent*>(ptr));
}

void FXKSplashDialog::paint(FXKDC& dc, const FXKRect& dirty) {
    if (!picture_) {
        dc.setForeground(backColor);
        dc.fillRectangle(dirty);
        return;
    }
    // The picture sits at the window's origin, so one rectangle serves as both source and target.
    // With a picture of 400 by 300, a dirty area 100 wide starting at x 350 is cut to a width of
    // 50.
    const FXKRect part = dirty.intersect(FXKRect(0, 0, picture_->getWidth(), picture_->getHeight()));
    if (!part.empty())
        dc.drawImagePart(picture_, part, part.x, part.y);
}

} // namespace FX
