/*
 * Gives the scene framework its scene source and its view of the loading panel. Closing covers two
 * cases: a panel on show is closed, while one still queued is taken out before it can appear.
 */
#include "app/ShellHooks.h"

#include "app/SceneFactory.h"
#include "popups/PopupManager.h"
#include "popups/PopupTypes.h"
#include "shell/SceneInterface.h"

void installShellHooks()
{
    SceneFactory::installAsSceneProvider();
    SceneInterface::LoadingPanelHooks hooks;
    hooks.isShown = [] { return PopupManager::getInstance()->getCurrentPopupType() == PopupTypeLoading; };
    hooks.close = [] {
        PopupManager* popups = PopupManager::getInstance();
        if (popups->getCurrentPopupType() == PopupTypeLoading) {
            popups->closePopup(popups->getCurrentPopup());
        } else {
            popups->removePopupInQueue(PopupTypeLoading);
        }
    };
    SceneInterface::setLoadingPanelHooks(std::move(hooks));
}
