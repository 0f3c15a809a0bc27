// For the settings view's tests.
import type { Answer } from "../../lib/fake_window";

/** What the view's queries answer when it opens: a fresh settings file. */
export const kOpening: Record<string, Answer> = {
  is_git_hook_enabled: () => false,
  is_shell_hook_installed: () => false,
  list_shell_hooks: () => [],
  list_agents: () => [],
  get_run_in_background: () => true,
  get_manual_trigger: () => true,
  get_data_root: () => "/home/me/Desktop/Quietpad Data",
  shell_is_login_item_enabled: () => false,
  get_extension_status: () => ({ connection: "disconnected", browsers: [] }),
  is_native_host_installed: () => false,
  shell_get_version: () => "1.1.0",
  get_ai_config: () => ({ endpoint: "", model: "", visionEndpoint: "", visionModel: "" }),
  get_output_folder: () => null,
  get_executable_path: () => "/usr/bin/quietpad",
  get_report_settings: () => ({ gapMinutes: 30, leadInMinutes: 15 }),
  get_privacy: () => ({ redaction: true, patterns: [], allowed: [], today: {} }),
};
