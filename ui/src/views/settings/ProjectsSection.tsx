// "Watched projects": the list with a Remove button per project, and "Add project…".
import { FolderPlus } from "lucide-preact";
import type { WatchedProject } from "../../commands";
import { kControlNames, kSectionNames } from "../../names";
import { Section } from "./Section";
import { useProjects } from "./useProjects";
import type { SettingsActions } from "./useSettingsActions";

export interface ProjectsSectionProps {
  /** The shell's folder list. */
  folders: WatchedProject[];
  /** Has the shell reload the folder list. */
  onFoldersChanged(): void;
  actions: SettingsActions;
}

export function ProjectsSection({ folders, onFoldersChanged, actions }: ProjectsSectionProps) {
  const { shown, add: onAdd, remove: onRemove } = useProjects(folders, onFoldersChanged, actions);
  return (
    <Section title={kSectionNames.projects}>
      <div class="panel settings-panel settings-projects">
        {shown.length > 0 && (
          <ul class="settings-project-list">
            {shown.map((folder) => (
              <li key={folder.path} class="settings-project" data-path={folder.path}>
                <div class="settings-project-text">
                  <div class="settings-project-name">{folder.name}</div>
                  <div class="settings-project-path">{folder.path}</div>
                </div>
                <button
                  type="button"
                  class="btn btn-sm settings-remove"
                  onClick={() => onRemove(folder.path)}
                >
                  Remove
                </button>
              </li>
            ))}
          </ul>
        )}
        <div class="settings-projects-add">
          <button type="button" class="btn btn-quiet btn-sm" onClick={onAdd}>
            <FolderPlus size={14} strokeWidth={2} aria-hidden="true" />
            <span>{kControlNames.addProject}</span>
          </button>
        </div>
      </div>
      <p class="settings-note">
        Each entry must be the root folder of a git repository. Sessions are archived per project;
        removing a project here stops watching it but keeps its archive.
      </p>
    </Section>
  );
}
