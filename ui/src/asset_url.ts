/** The scheme through which the window serves files of the allowed folders (screenshots). */
export const kAssetScheme = "qtpd-asset";

/**
 * The URL under which the window serves the file at an absolute path. The whole path is one
 * percent-encoded component, so "/", "?", "#" and ".." reach the window as they were written.
 */
export function assetUrl(absolutePath: string): string {
  return `${kAssetScheme}://localhost/${encodeURIComponent(absolutePath)}`;
}
