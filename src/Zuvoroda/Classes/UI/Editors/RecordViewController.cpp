/*
 * Lists audio clips, plays the tapped one, records new ones and hands the chosen one to the
 * delegate as a uuid and a URL. A clip without a uuid is first uploaded: the file upload yields a
 * key, a second request sends that key, and its reply brings the uuid that is saved in the record.
 * During this the screen is disabled and mUploadAudioRecord points into mRecordArray, so that
 * record must stay in the list until the upload ends. Recording and playback share stop(), which
 * runs before either starts and when the screen is hidden.
 */
#include "Zuvoroda/Classes/UI/Editors/RecordViewController.h"

#include "Components/Qt/OverlayView/BlockAlertView.h"
#include "Components/Qt/Utilities/uiPlainText.h"
#include "Components/Qt/Utilities/uiViewTag.h"
#include "Zuvoroda/Classes/UI/Editors/CrystalButton.h"
#include "Zuvoroda/Classes/UI/Editors/ZuvorodaAudioRecorder.h"
#include "Zuvoroda/Client/VevodavoDUZODuzirid.h"

#include <QAction>
#include <QAudioDevice>
#include <QAudioOutput>
#include <QHBoxLayout>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLocale>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace {

constexpr int tableTag = 99, buttonBarTag = 100, recordButtonTag = 102, stopButtonTag = 103;
// Cells are reused, so cellForRowAtIndexPath finds their parts by these tags; makePlayCell must
// set each one it looks up.
constexpr int titleTag = 1, detailTag = 2, progressTag = 5, deleteTag = 6;
const QString playCellIdentifier = QStringLiteral("playCell");

// Builds only the frame of a row; cellForRowAtIndexPath fills in the texts and the delete handler.
// The progress bar sits under the title and stays hidden until it is needed.
uiTableViewCell* makePlayCell()
{
    auto* cell = new uiTableViewCell(playCellIdentifier);
    // Clips are named by their makers.
    QLabel* title = uiPlainLabel();
    QLabel* detail = uiPlainLabel();
    auto* progress = new QProgressBar;
    auto* erase = new QPushButton(QStringLiteral("Delete"));
    uiSetTag(title, titleTag);
    uiSetTag(detail, detailTag);
    uiSetTag(progress, progressTag);
    uiSetTag(erase, deleteTag);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    detail->setStyleSheet(QStringLiteral("color: gray"));
    progress->setTextVisible(false);
    progress->setMaximumHeight(6);
    progress->hide();
    auto* column = new QVBoxLayout;
    column->addWidget(title);
    column->addWidget(progress);
    auto* row = new QHBoxLayout(cell->contentView());
    row->setContentsMargins(12, 4, 12, 4);
    row->addLayout(column, 1);
    row->addWidget(detail);
    row->addWidget(erase);
    return cell;
}

CrystalButton* makeButton(const QString& title, const QColor& tint, int tag)
{
    auto* button = new CrystalButton;
    button->setText(title);
    button->setTintColor(tint);
    button->setMinimumSize(140, 44);
    QPalette palette = button->palette();
    // The disabled group is set too, so the text stays white while a button is off.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        palette.setColor(group, QPalette::ButtonText, Qt::white);
    button->setPalette(palette);
    uiSetTag(button, tag);
    return button;
}

}  // namespace

RecordViewController* RecordViewController::recordViewController()
{
    return new RecordViewController();
}

RecordViewController::RecordViewController()
    : mTableView(new uiTableView),
      mRecordButton(makeButton(QStringLiteral("Record"), QColor::fromRgbF(0.89, 0, 0.05), recordButtonTag)),
      mStopButton(makeButton(QStringLiteral("Stop"), QColor::fromRgbF(0.08, 0.2, 0.67), stopButtonTag)),
      mOutputNote(new QLabel),
      mProgressView(new QProgressBar),
      mRecorder(std::make_unique<ZuvorodaAudioRecorder>([this](bool whole) { recorderDidFinish(whole); }))
{
    uiSetTag(mTableView, tableTag);
    mTableView->setDataSource(this);
    mTableView->setDelegate(this);
    mTableView->setRowHeight(56);
    // Thousandths, so that an upload fraction such as 0.25 becomes 250.
    mProgressView->setRange(0, 1000);
    mProgressView->setTextVisible(false);
    mProgressView->setMaximumHeight(8);
    mProgressView->hide();

    connect(mRecordButton, &QPushButton::clicked, this, [this] { recordButtonAction(); });
    connect(mStopButton, &QPushButton::clicked, this, [this] { stopButtonAction(); });
    // There is nothing to stop yet; recordButtonAction and didSelectRowAtIndexPath turn the button
    // on.
    mStopButton->setEnabled(false);
    if (!ZuvorodaAudioRecorder::isInputAvailable()) {
        mRecordButton->setText(QStringLiteral("No microphone"));
        mRecordButton->setEnabled(false);
    }
    if (QMediaDevices::defaultAudioOutput().isNull())
        mOutputNote->setText(QStringLiteral("No audio output: clips play silently."));
    mOutputNote->setVisible(!mOutputNote->text().isEmpty());

    auto* buttonBar = new QWidget;
    uiSetTag(buttonBar, buttonBarTag);
    auto* buttons = new QHBoxLayout(buttonBar);
    buttons->addStretch();
    buttons->addWidget(mRecordButton);
    buttons->addWidget(mStopButton);
    buttons->addStretch();
    // The widgets were made without a parent; adding them to this layout makes them children of
    // the screen, which then deletes them.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 8);
    layout->addWidget(mProgressView);
    layout->addWidget(mTableView, 1);
    layout->addWidget(mOutputNote, 0, Qt::AlignHCenter);
    layout->addWidget(buttonBar);

    mPlayProgressTimer.setInterval(1000);
    connect(&mPlayProgressTimer, &QTimer::timeout, this, [this] { playProgressUpdateTimer(); });
}

RecordViewController::~RecordViewController()
{
    ZuvorodaRequestConventions::letGo(mAudioRequest);
    setStatusBarRecording(false);
    // The rows go before the table that shows their progress.
    mRecordArray.clear();
}

void RecordViewController::updateCompletionButton()
{
    // Without clips there is nothing to hand over, so the button is off while the list is empty.
    if (QAction* item = completionButton())
        item->setEnabled(!mRecordArray.empty());
}

void RecordViewController::hideEvent(QHideEvent* event)
{
    // Leaving the screen ends both recording and playback. There is no test for a spontaneous
    // hide, so one from the window system ends them as well.
    stop();
    QWidget::hideEvent(event);
}

void RecordViewController::viewDidLoad()
{
    ZuvorodaEditorScreen::viewDidLoad();
    // The local clips come first, then the clip already chosen, if there is one, is put in front
    // of them so that row 0 can be selected below. When make answers null the list simply goes
    // without it.
    mRecordArray = AudioRecord::localAudioRecords();
    if (mUrl) {
        const QUrl url(*mUrl);
        if (auto current = AudioRecord::make(url, QStringLiteral("Current Selection"), mUuid, this))
            mRecordArray.insert(mRecordArray.begin(), std::move(current));
    }
    mTableView->reloadData();
    updateCompletionButton();
    if (!mRecordArray.empty()) {
        mTableView->selectRowAtIndexPath(uiIndexPath{0, 0}, true);
        mTableView->scrollToRowAtIndexPath(uiIndexPath{0, 0}, uiTableViewScrollPosition::Top, true);
    }
}

void RecordViewController::reloadKeepingSelection()
{
    // Read before the reload and set again after it by row number, so the order of the list must
    // not have changed in between. A row past the end is not selected again.
    const std::optional<uiIndexPath> selected = mTableView->indexPathForSelectedRow();
    mTableView->reloadData();
    if (selected && selected->row < int(mRecordArray.size()))
        mTableView->selectRowAtIndexPath(selected, false);
    updateCompletionButton();
}

int RecordViewController::numberOfRowsInSection(uiTableView&, int)
{
    return int(mRecordArray.size());
}

uiTableViewCell* RecordViewController::cellForRowAtIndexPath(uiTableView& table, const uiIndexPath& path)
{
    uiTableViewCell* cell = table.dequeueReusableCellWithIdentifier(playCellIdentifier, &makePlayCell);
    // The cell may have shown another clip before, so every branch below sets title, detail and
    // opacity anew; a value left out would show the old clip's.
    AudioRecord& record = *mRecordArray.at(path.row);
    auto* title = uiViewWithTag<QLabel>(cell, titleTag);
    auto* detail = uiViewWithTag<QLabel>(cell, detailTag);
    QPalette palette = title->palette();
    QColor text = palette.color(QPalette::WindowText);
    // Without a path the clip is not here yet, and didSelectRowAtIndexPath will not play it.
    if (record.path()) {
        QString name = record.name();
        if (name.isEmpty()) {
            // A clip without a name is shown by its date.
            const QDateTime date = record.modificationDate();
            name = date.isValid() ? QLocale::c().toString(date, QLocale::ShortFormat) : QStringLiteral("Unknown");
        }
        title->setText(name);
        // The cast cuts off the fraction: 7.9 shows as 7s.
        detail->setText(QStringLiteral("%1s").arg(int(record.duration())));
        text.setAlphaF(1);
    } else {
        // A download that failed says so, rather than waiting for ever.
        title->setText(record.downloadFailed() ? QStringLiteral("Download failed") : QStringLiteral("Downloading..."));
        detail->clear();
        text.setAlphaF(0.5);
    }
    palette.setColor(QPalette::WindowText, text);
    title->setPalette(palette);
    cell->setAccessoryType(uiTableViewCellAccessoryType::None);
    auto* progress = uiViewWithTag<QProgressBar>(cell, progressTag);
    progress->hide();
    // The record is given this row's bar; play() later asks the record for its bar through
    // progressView().
    record.setDownloadProgressDelegate(progress);
    auto* erase = uiViewWithTag<QPushButton>(cell, deleteTag);
    // A reused cell still has the handler from its last use; without this one click would run
    // several and could erase more than one clip.
    erase->disconnect();
    connect(erase, &QPushButton::clicked, this, [this, cell] {
        // The row is looked up at the click, not when the cell was filled, because clips inserted
        // or erased since then may have moved it.
        if (const auto row = mTableView->indexPathForCell(cell))
            commitEditingStyle(*mTableView, uiTableViewCellEditingStyle::Delete, *row);
    });
    return cell;
}

bool RecordViewController::commitEditingStyle(uiTableView&, uiTableViewCellEditingStyle style,
                                              const uiIndexPath& path)
{
    if (style != uiTableViewCellEditingStyle::Delete || path.row >= int(mRecordArray.size()))
        return true;
    AudioRecord* record = mRecordArray.at(path.row).get();
    // The upload callbacks still use this record through a plain pointer, so it can't be erased
    // until the upload has ended.
    if (record == mUploadAudioRecord)
        return true;
    // The clip may be the one playing, so playback ends and the row's progress bar is let go
    // before the record is destroyed.
    stop();
    record->erase();
    mRecordArray.erase(mRecordArray.begin() + path.row);
    mTableView->reloadData();
    updateCompletionButton();
    return true;
}

bool RecordViewController::didSelectRowAtIndexPath(uiTableView&, const uiIndexPath& path)
{
    AudioRecord& record = *mRecordArray.at(path.row);
    if (!record.path())
        return true;
    // Stopping a playing clip makes its player's handler turn the stop button off, so the button
    // is turned on only after this.
    stop();
    play(record);
    mStopButton->setEnabled(true);
    return true;
}

void RecordViewController::recordButtonAction()
{
    // A second start would end the running recording through the stop() below.
    if (mRecorder->isRecording())
        return;
    // Ends playback before the microphone starts. The buttons are set afterwards, as the stopped
    // player turns the stop button off.
    stop();
    mRecordButton->setEnabled(false);
    mStopButton->setEnabled(true);
    record();
}

void RecordViewController::stopButtonAction()
{
    mStopButton->setEnabled(false);
    // The input is asked for again, so the record button does not come on when there is none.
    mRecordButton->setEnabled(ZuvorodaAudioRecorder::isInputAvailable());
    stop();
}

void RecordViewController::record()
{
    // Kept in a member because the clip is made only in recorderDidFinish, which needs the same
    // name.
    mRecordName = QStringLiteral("Record %1").arg(QLocale::c().toString(QDateTime::currentDateTime(), QLocale::ShortFormat));
    setStatusBarRecording(true);
    // A recorder that did not start must not leave the red strip up.
    if (!mRecorder->record(AudioRecord::uniqueDocumentPath(mRecordName)))
        setStatusBarRecording(false);
}

void RecordViewController::stop()
{
    // Called whether or not a recording is running; the player and the bar are tested because
    // there may be none.
    mRecorder->stop();
    if (mPlayer)
        mPlayer->stop();
    if (mPlayProgress)
        mPlayProgress->hide();
    // The bar belongs to a table cell that may next show another clip, so it is not kept past the
    // playback.
    mPlayProgress = nullptr;
    mPlayProgressTimer.stop();
}

void RecordViewController::recorderDidFinish(bool whole)
{
    // Buttons and strip are put back however the recording ended; only a whole one goes on to the
    // list.
    mRecordButton->setEnabled(ZuvorodaAudioRecorder::isInputAvailable());
    mStopButton->setEnabled(false);
    setStatusBarRecording(false);
    if (!whole)
        return;
    // The new clip gets no uuid, so choosing it leads navigationButtonClicked to upload it.
    auto clip = AudioRecord::make(QUrl::fromLocalFile(mRecorder->path()), mRecordName, std::nullopt, nullptr);
    if (!clip)
        return;
    mRecordArray.insert(mRecordArray.begin(), std::move(clip));
    mTableView->reloadData();
    updateCompletionButton();
    // The new clip is at the front, so selecting row 0 makes it the one the navigation button
    // hands over.
    mTableView->selectRowAtIndexPath(uiIndexPath{0, 0}, true);
    mTableView->scrollToRowAtIndexPath(uiIndexPath{0, 0}, uiTableViewScrollPosition::Top, true);
}

void RecordViewController::play(AudioRecord& record)
{
    // Each clip gets its own player. Assigning it destroys the previous one together with its
    // audio output, which is its child. The caller has checked that the record has a path.
    mPlayer = std::make_unique<QMediaPlayer>();
    auto* output = new QAudioOutput(mPlayer.get());
    mPlayer->setAudioOutput(output);
    // Reaching the end of the clip and calling stop() both arrive here, so the stop button goes
    // off either way.
    connect(mPlayer.get(), &QMediaPlayer::playbackStateChanged, this, [this](QMediaPlayer::PlaybackState state) {
        if (state == QMediaPlayer::StoppedState)
            mStopButton->setEnabled(false);
    });
    mPlayer->setSource(QUrl::fromLocalFile(*record.path()));
    mPlayer->play();
    mPlayProgress = record.progressView();
    if (mPlayProgress) {
        // The bar is set to the scale that playProgressUpdateTimer uses, whatever range it had
        // before.
        mPlayProgress->setRange(0, 1000);
        mPlayProgress->setValue(0);
        mPlayProgress->show();
    }
    mPlayProgressTimer.start();
}

void RecordViewController::playProgressUpdateTimer()
{
    if (mPlayer && mPlayer->playbackState() == QMediaPlayer::PlayingState) {
        // The duration can be 0 until the media is loaded, which would divide by zero. At 3000 of
        // 12000 ms the bar gets 250.
        if (mPlayProgress && mPlayer->duration() > 0)
            mPlayProgress->setValue(int(1000 * mPlayer->position() / mPlayer->duration()));
        return;
    }
    if (mPlayProgress)
        mPlayProgress->hide();
    // A clip that ended by itself does not go through stop(), so the timer ends itself at the next
    // tick.
    mPlayProgressTimer.stop();
}

void RecordViewController::setStatusBarRecording(bool on)
{
    if (!on) {
        // The pointer clears itself with the strip, so turning it off twice deletes null, which
        // does nothing. The animation is the strip's child and goes with it.
        delete mRecordView;
        return;
    }
    if (mRecordView)
        return;
    // A glowing red strip heads the screen, where the tablet's status bar was.
    mRecordView = new QWidget(this);
    mRecordView->setFixedHeight(20);
    // Without this the strip would not fill itself with the palette's window colour that the
    // animation changes.
    mRecordView->setAutoFillBackground(true);
    // The cast holds because the constructor gave the screen a QVBoxLayout; changing that layout's
    // type means changing this line.
    static_cast<QVBoxLayout*>(layout())->insertWidget(0, mRecordView);
    auto* glow = new QVariantAnimation(mRecordView);
    glow->setDuration(2000);
    glow->setKeyValueAt(0, QColor::fromRgbF(1, 0.2, 0.2));
    glow->setKeyValueAt(0.5, QColor::fromRgbF(0.5, 0.2, 0.2));
    glow->setKeyValueAt(1, QColor::fromRgbF(1, 0.2, 0.2));
    // Repeats until the strip is deleted. The first and last colours are equal, so there is no
    // jump between rounds.
    glow->setLoopCount(-1);
    const auto paint = [view = mRecordView.data()](const QVariant& value) {
        QPalette palette = view->palette();
        palette.setColor(QPalette::Window, value.value<QColor>());
        view->setPalette(palette);
    };
    // Gives the strip its colour before the animation reports a first change.
    paint(QColor::fromRgbF(1, 0.2, 0.2));
    connect(glow, &QVariantAnimation::valueChanged, mRecordView, paint);
    glow->start();
    mRecordView->show();
}

void RecordViewController::showNetworkError()
{
    showBlockAlertView(this, QStringLiteral("Network error"), QString(), QStringLiteral("OK"));
}

void RecordViewController::navigationButtonClicked()
{
    const std::optional<uiIndexPath> selected = mTableView->indexPathForSelectedRow();
    if (!selected || selected->row >= int(mRecordArray.size()))
        return;
    AudioRecord& record = *mRecordArray.at(selected->row);
    // A clip with a uuid is already registered, so it goes to the delegate at once, without an
    // upload.
    if (record.uuid()) {
        if (mDelegate)
            mDelegate->recordViewControllerDidFinishWithAudioUuid(*this, *record.uuid(),
                                                                  record.url().toString(QUrl::FullyEncoded));
        return;
    }
    const std::optional<QByteArray> bytes = record.clipBytes();
    if (!bytes) {
        showNetworkError();
        return;
    }
    ZuvorodaUploadFileDelegate* uploadDelegate = this;
    mUploadFile =
        std::make_unique<ZuvorodaUploadFile>(*bytes, *record.path(), QStringLiteral("audio/wav"), uploadDelegate);
    // The record is remembered for requestFinished, which saves the uuid in it. Disabling the
    // whole screen keeps the user from changing the list meanwhile; success and uploadFailed both
    // have to enable it again.
    mUploadAudioRecord = &record;
    setEnabled(false);
    mProgressView->setValue(0);
    mProgressView->show();
    mUploadFile->start();
}

void RecordViewController::zuvorodaUploadFileDidProgress(ZuvorodaUploadFile&, float progress)
{
    mProgressView->setValue(int(progress * 1000));
}

void RecordViewController::zuvorodaUploadFileDidFailWithError(ZuvorodaUploadFile&, const uiHTTPError&)
{
    uploadFailed();
}

void RecordViewController::zuvorodaUploadFileDidSucceedWithKey(ZuvorodaUploadFile&, const QString& key)
{
    ZuvorodaRequestConventions::letGo(mAudioRequest);
    // The key goes into a query string, so characters such as & or + must be percent-encoded to
    // arrive unchanged.
    mAudioRequest = std::make_unique<VevodavoDUZODuzirid>(
        QStringLiteral("/en/api/audio/new/?key=%1").arg(uiHTTPRequest::percentEncoded(key)));
    mAudioRequest->setMaximumLength(maximumReplyLength);
    mAudioRequest->setDelegate(this);
    mAudioRequest->startAsynchronous();
    // The file is sent, so the bar is full, but the screen stays disabled until the second request
    // ends.
    mProgressView->setValue(1000);
}

void RecordViewController::requestFinished(uiHTTPRequest& request)
{
    // An answer from a request that is no longer the current one is ignored.
    if (&request != mAudioRequest.get())
        return;
    // The uuid is taken out before letGo, since the request is the one mAudioRequest holds and is
    // not used after that. Invalid JSON needs no branch of its own: it gives an empty object and
    // thus an empty string.
    const QJsonValue uuid = QJsonDocument::fromJson(request.responseData()).object().value(QLatin1String("uuid"));
    ZuvorodaRequestConventions::letGo(mAudioRequest);
    AudioRecord* record = mUploadAudioRecord;
    // A reply without a plain uuid registered nothing the parameter could
    // hold: the clip stays local and may be sent again.
    if (!record || !record->saveUUID(uuid.toString())) {
        uploadFailed();
        return;
    }
    // The screen is made usable again before the delegate is told, and nothing here touches the
    // members after that call.
    mUploadAudioRecord = nullptr;
    mProgressView->hide();
    setEnabled(true);
    if (mDelegate)
        mDelegate->recordViewControllerDidFinishWithAudioUuid(*this, *record->uuid(),
                                                              record->url().toString(QUrl::FullyEncoded));
}

void RecordViewController::requestFailed(uiHTTPRequest& request)
{
    if (&request != mAudioRequest.get())
        return;
    ZuvorodaRequestConventions::letGo(mAudioRequest);
    uploadFailed();
}

void RecordViewController::uploadFailed()
{
    // Shared end of a failed file upload, a failed request and an unusable reply. Clearing the
    // pointer lets the clip be erased again, and enabling the screen lets the user send it once
    // more.
    mUploadAudioRecord = nullptr;
    setEnabled(true);
    mProgressView->hide();
    showNetworkError();
}

void RecordViewController::audioRecordDidDownloadAtPath(AudioRecord&, const QString&)
{
    // The row now has a path, so the reload replaces its waiting text with name and length while
    // the user's selection stays.
    reloadKeepingSelection();
}

void RecordViewController::audioRecordFailDownloadWithError(AudioRecord&, const uiHTTPError&)
{
    // The reload comes first, so the row already tells of the failure behind the alert.
    reloadKeepingSelection();
    showNetworkError();
}
