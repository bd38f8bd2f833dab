// RecordViewController, the editor of a design's audio parameter: the voice
// clips kept on this device, newest first under the parameter's current
// clip, recorded, played, deleted, and the chosen one uploaded to the print
// service, whose uuid goes back to the row that opened the editor.
#pragma once

#include "Components/Qt/Utilities/uiHTTPRequest.h"
#include "Components/Qt/Utilities/uiTableView.h"
#include "Zuvoroda/Classes/UI/Editors/AudioRecord.h"
#include "Zuvoroda/Classes/UI/Editors/ZuvorodaEditorScreen.h"
#include "Zuvoroda/Client/ZuvorodaUploadFile.h"

#include <QPointer>
#include <QTimer>

#include <memory>
#include <optional>
#include <vector>

class CrystalButton;
class QLabel;
class QMediaPlayer;
class QProgressBar;
class RecordViewController;
class VevodavoDUZODuzirid;
class ZuvorodaAudioRecorder;

class RecordViewControllerDelegate {
public:
    virtual ~RecordViewControllerDelegate() = default;
    /// The chosen clip: its uuid at the print service and its address.
    virtual void recordViewControllerDidFinishWithAudioUuid(RecordViewController& controller, const QString& uuid,
                                                            const QString& url) = 0;
};

/// View tags: the table 99; the buttons' bar 100 with record 102 and stop
/// 103. A row's cell ("playCell"): title 1, detail 2, progress 5, delete 6.
/// The fields are set before the screen is first shown. Main thread only.
class RecordViewController : public ZuvorodaEditorScreen,
                             private uiTableViewDataSource,
                             private uiTableViewDelegate,
                             private uiHTTPRequestDelegate,
                             private ZuvorodaUploadFileDelegate,
                             private AudioRecordDownloadDelegate {
public:
    static constexpr qint64 maximumReplyLength = 64 * 1024;

    static RecordViewController* recordViewController();
    ~RecordViewController() override;

    RecordViewControllerDelegate* delegate() const { return mDelegate; }
    void setDelegate(RecordViewControllerDelegate* delegate) { mDelegate = delegate; }
    /// The parameter's current clip; either may be none.
    const std::optional<QString>& url() const { return mUrl; }
    void setUrl(const std::optional<QString>& url) { mUrl = url; }
    const std::optional<QString>& uuid() const { return mUuid; }
    void setUuid(const std::optional<QString>& uuid) { mUuid = uuid; }

    uiTableView* tableView() const { return mTableView; }
    CrystalButton* recordButton() const { return mRecordButton; }
    CrystalButton* stopButton() const { return mStopButton; }
    const std::vector<std::unique_ptr<AudioRecord>>& recordArray() const { return mRecordArray; }
    ZuvorodaAudioRecorder& recorder() const { return *mRecorder; }
    QMediaPlayer* player() const { return mPlayer.get(); }
    /// The upload's progress; hidden while idle.
    QProgressBar* progressView() const { return mProgressView; }
    /// The glowing banner heading the screen while recording; none otherwise.
    QWidget* recordView() const { return mRecordView; }

    void recordButtonAction();
    void stopButtonAction();
    /// The selected clip goes to the delegate, uploaded first when the
    /// service does not know it yet; nothing without a selection.
    void navigationButtonClicked() override;
    /// A new clip named after the time, in the clips' folder.
    void record();
    /// Ends the recording and the playback.
    void stop();
    void play(AudioRecord& record);
    void setStatusBarRecording(bool on);
    void showNetworkError();

protected:
    /// The rows: the stored clips under the current one.
    void viewDidLoad() override;
    void viewDidAppear() override { updateCompletionButton(); }
    void hideEvent(QHideEvent* event) override;

private:
    RecordViewController();
    void reloadKeepingSelection();
    void updateCompletionButton();
    void recorderDidFinish(bool whole);
    void playProgressUpdateTimer();
    /// After an upload or registration that failed.
    void uploadFailed();

    int numberOfRowsInSection(uiTableView& table, int section) override;
    uiTableViewCell* cellForRowAtIndexPath(uiTableView& table, const uiIndexPath& path) override;
    std::optional<bool> canEditRowAtIndexPath(uiTableView&, const uiIndexPath&) override { return true; }
    bool commitEditingStyle(uiTableView& table, uiTableViewCellEditingStyle style, const uiIndexPath& path) override;
    bool didSelectRowAtIndexPath(uiTableView& table, const uiIndexPath& path) override;
    std::optional<uiTableViewCellEditingStyle> editingStyleForRowAtIndexPath(uiTableView&,
                                                                             const uiIndexPath&) override
    {
        return uiTableViewCellEditingStyle::Delete;
    }

    void requestFinished(uiHTTPRequest& request) override;
    void requestFailed(uiHTTPRequest& request) override;
    void zuvorodaUploadFileDidSucceedWithKey(ZuvorodaUploadFile& upload, const QString& key) override;
    void zuvorodaUploadFileDidFailWithError(ZuvorodaUploadFile& upload, const uiHTTPError& error) override;
    void zuvorodaUploadFileDidProgress(ZuvorodaUploadFile& upload, float progress) override;
    void audioRecordDidDownloadAtPath(AudioRecord& record, const QString& path) override;
    void audioRecordFailDownloadWithError(AudioRecord& record, const uiHTTPError& error) override;

    RecordViewControllerDelegate* mDelegate = nullptr;
    std::optional<QString> mUrl;
    std::optional<QString> mUuid;

    uiTableView* mTableView;
    CrystalButton* mRecordButton;
    CrystalButton* mStopButton;
    QLabel* mOutputNote;
    QProgressBar* mProgressView;
    std::vector<std::unique_ptr<AudioRecord>> mRecordArray;

    std::unique_ptr<ZuvorodaAudioRecorder> mRecorder;
    QString mRecordName;
    std::unique_ptr<QMediaPlayer> mPlayer;
    QPointer<QProgressBar> mPlayProgress;
    QTimer mPlayProgressTimer;
    QPointer<QWidget> mRecordView;

    std::unique_ptr<ZuvorodaUploadFile> mUploadFile;
    AudioRecord* mUploadAudioRecord = nullptr;
    std::unique_ptr<VevodavoDUZODuzirid> mAudioRequest;
};
